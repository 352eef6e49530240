// The editor window's own user defaults.
#pragma once

#include "platform/UserDefaults.h"

namespace kd {

// The sidebar width the user last dragged or stepped to, in points; clamped when shown.
inline constexpr DefaultsKey<double> kEditorSidebarWidth{"editorSidebarWidth", 234};
inline constexpr DefaultsKey<bool> kEditorIntroductionDismissed{"editorIntroductionDismissed", false};
// The stage shows the mock Dock and app switcher in place of the two plain previews.
inline constexpr DefaultsKey<bool> kPreviewPanels{"previewInDockAndSwitcher", false};

}  // namespace kd
