/*
 * Answers from the desktop's shared state under its mutex, looking up the running application
 * first, so that consent left for one not running doesn't count.
 */
#include "platform/AutomationStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

int AutomationStandIn::permissionToAutomate(std::int32_t pid) const {
  std::lock_guard lock(shared_.mutex);
  const DesktopApplication* a = runningApplication(shared_.state, pid);
  if (!a) return kAutomationNoSuchProcess;
  const auto consent = shared_.state.automationConsent.find(a->application.bundleIdentifier);
  return consent != shared_.state.automationConsent.end() ? consent->second : a->automation;
}

int AutomationStandIn::askPermissionToAutomate(std::int32_t pid) {
  {
    // The block releases the lock before permissionToAutomate takes the same mutex; a
    // non-recursive one would deadlock.
    std::lock_guard lock(shared_.mutex);
    const DesktopApplication* a = runningApplication(shared_.state, pid);
    if (!a) return kAutomationNoSuchProcess;
    shared_.consentRequests.push_back(a->application.bundleIdentifier);
  }
  return permissionToAutomate(pid);
}

}  // namespace kd::platform
