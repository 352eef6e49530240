#include "platform/AccessibilityTrustStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

bool AccessibilityTrustStandIn::isTrusted() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.trusted;
}

bool AccessibilityTrustStandIn::isTrustedAfterPrompt() {
  std::lock_guard lock(shared_.mutex);
  ++shared_.trustPrompts;
  return shared_.state.trusted;
}

std::optional<std::string> AccessibilityTrustStandIn::missing() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.missing;
}

}  // namespace kd::platform
