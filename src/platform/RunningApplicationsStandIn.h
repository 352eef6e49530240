// The stand-in desktop's running applications as the workspace lists them.
#pragma once

#include "platform/RunningApplications.h"

namespace kd::platform {

struct StandInDesktopShared;

// Keeps no list of its own, so what it reports changes as soon as the shared state does.
class RunningApplicationsStandIn final : public RunningApplications {
 public:
  explicit RunningApplicationsStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  std::vector<RunningApplication> applications() const override;
  std::optional<RunningApplication> frontmost() const override;
  std::optional<std::int32_t> firstPid(std::string_view bundleIdentifier) const override;
  Subscription onActivation(std::function<void(std::int32_t pid)> activated) override;
  Subscription onListChange(std::function<void()> changed) override;

 private:
  // Owned by StandInDesktop, which declares it ahead of this part and so destroys it later.
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
