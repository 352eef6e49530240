// Opens applications on Linux: a desktop entry is started by GIO as the desktop
// starts it, without a shell. A macOS-style bundle holds nothing Linux can run, so
// opening one fails.
#pragma once

#include "platform/AppLauncher.h"

namespace kd::platform {

class LinuxAppLauncher final : public AppLauncher {
 public:
  bool open(const std::string& path) override;
};

}  // namespace kd::platform
