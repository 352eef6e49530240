/*
 * One call both prompts and reports trust, so the settings pane opens only when that answer is no.
 */
#include "live/ai/views/ThinkingPulseAccess.h"

#include "artwork/controls/PermissionCard.h"

namespace kd {

void ThinkingPulseAccess::request(platform::AccessibilityTrust& trust, platform::Workspace& workspace) {
  if (!trust.isTrustedAfterPrompt()) workspace.openURL(privacyPaneAddress(PermissionKind::accessibility));
}

}  // namespace kd
