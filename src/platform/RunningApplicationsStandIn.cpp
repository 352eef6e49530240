#include "platform/RunningApplicationsStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

std::vector<RunningApplication> RunningApplicationsStandIn::applications() const {
  std::lock_guard lock(shared_.mutex);
  return applicationsOf(shared_.state);
}

std::optional<std::int32_t> RunningApplicationsStandIn::firstPid(std::string_view bundleIdentifier) const {
  std::lock_guard lock(shared_.mutex);
  for (const DesktopApplication& a : shared_.state.applications) {
    if (sameApplication(a.application.bundleIdentifier, bundleIdentifier)) return a.application.pid;
  }
  return std::nullopt;
}

std::optional<RunningApplication> RunningApplicationsStandIn::frontmost() const {
  std::lock_guard lock(shared_.mutex);
  if (!shared_.state.frontmost) return std::nullopt;
  // The recorded pid may match no running application, giving null; otherwise the entry is copied
  // while the mutex is held.
  const DesktopApplication* a = runningApplication(shared_.state, *shared_.state.frontmost);
  if (!a) return std::nullopt;
  return a->application;
}

Subscription RunningApplicationsStandIn::onActivation(std::function<void(std::int32_t pid)> activated) {
  return shared_.subscribe(shared_.activation, std::move(activated));
}

Subscription RunningApplicationsStandIn::onListChange(std::function<void()> changed) {
  return shared_.subscribe(shared_.listChange, std::move(changed));
}

}  // namespace kd::platform
