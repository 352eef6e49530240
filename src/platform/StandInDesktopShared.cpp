/*
 * Answers small questions over the shared scripted state: elapsed times, the plain application
 * list, and which observers are due a notification. Deliveries are only gathered here; posting
 * them is left to the caller.
 */
#include "platform/StandInDesktopShared.h"

#include <algorithm>
#include <cmath>

namespace kd::platform {

double secondsSince(double now, double then) {
  // An event that never was is held as minus infinity, hence the finiteness check; a `then` later
  // than `now` counts as 0, not as a negative time.
  return std::isfinite(then) ? std::max(0.0, now - then) : std::numeric_limits<double>::infinity();
}

std::vector<RunningApplication> applicationsOf(const DesktopState& state) {
  std::vector<RunningApplication> result;
  result.reserve(state.applications.size());
  for (const DesktopApplication& a : state.applications) result.push_back(a.application);
  return result;
}

void StandInDesktopShared::collect(const AXElement& element, const std::string& notification,
                                   std::vector<AXPosting>& out) {
  // isWithin looks the pid up with at(), which throws for a pid without a tree, so the tree is
  // checked for first.
  if (!state.trusted || !trees.contains(element.pid)) return;
  std::erase_if(observers, [](const auto& o) { return o.expired(); });
  for (const auto& weak : observers) {
    auto observer = weak.lock();
    if (!observer || observer->pid != element.pid) continue;
    for (const auto& r : observer->registrations) {
      if (r.notification == notification && trees.isWithin(element, r.element)) {
        out.push_back({observer->listener, {element, notification}});
        // One delivery per observer, even when it registered the same notification on both the
        // element and one above it.
        break;
      }
    }
  }
}

}  // namespace kd::platform
