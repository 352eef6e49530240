// The desktop's services that Linux has no counterpart for, as the objects above the
// system layer reach them; each is one interface, served today by the stand-in desktop.
#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityTrust.h"
#include "platform/Automation.h"
#include "platform/InputState.h"
#include "platform/MotionPreferences.h"
#include "platform/RunningApplications.h"
#include "platform/SystemVersion.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

namespace kd::platform {

class DockLayoutFeed;

struct DesktopServices {
  Accessibility& accessibility;
  RunningApplications& runningApplications;
  InputState& input;
  WindowList& windows;
  AccessibilityTrust& trust;
  MotionPreferences& motion;
  SystemVersion& version;
  Automation& automation;
  Workspace& workspace;
  // The real dock the overlay follows, when one runs.
  const DockLayoutFeed& dockLayout;
};

}  // namespace kd::platform
