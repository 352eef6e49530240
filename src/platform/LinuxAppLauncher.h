// Opens applications on Linux: a desktop entry's command is started as a process of
// its own, without a shell. A macOS-style bundle holds nothing Linux can run, so
// opening one fails.
#pragma once

#include "platform/AppLauncher.h"

#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

class LinuxAppLauncher final : public AppLauncher {
 public:
  bool open(const std::string& path) override;

  // The program and arguments that open the application at `path`: the Exec line of
  // a desktop entry of type Application, opened with no files; none for anything
  // else.
  static std::optional<std::vector<std::string>> command(const std::string& path);
};

}  // namespace kd::platform
