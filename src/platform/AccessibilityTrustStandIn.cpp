#include "platform/AccessibilityTrustStandIn.h"

#include "platform/DockLayout.h"
#include "platform/StandInDesktopShared.h"

namespace kd::platform {

bool AccessibilityTrustStandIn::isTrusted() const {
  if (dockLayout_.current()) return true;
  std::lock_guard lock(shared_.mutex);
  return shared_.state.trusted;
}

bool AccessibilityTrustStandIn::isTrustedAfterPrompt() {
  {
    // The block releases the mutex before isTrusted(), which may lock it again.
    std::lock_guard lock(shared_.mutex);
    ++shared_.trustPrompts;
  }
  return isTrusted();
}

std::optional<std::string> AccessibilityTrustStandIn::missing() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.missing;
}

}  // namespace kd::platform
