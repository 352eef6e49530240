// Asks the user to trust the program with the accessibility interface, which the
// thinking animation of Claude and Cursor needs: the system's prompt, and while still
// untrusted, the Accessibility list of the privacy settings. A user action, on the main
// thread.
#pragma once

#include "platform/AccessibilityTrust.h"
#include "platform/Workspace.h"

namespace kd {

struct ThinkingPulseAccess {
  static void request(platform::AccessibilityTrust& trust, platform::Workspace& workspace);
};

}  // namespace kd
