// Opens applications: starts one, or brings it to the front when it runs.
#pragma once

#include <string>

namespace kd::platform {

class AppLauncher {
 public:
  virtual ~AppLauncher() = default;

  // Opens the application at `path` (a bundle folder or a desktop entry); false when
  // nothing could be started. The user is told nothing either way.
  virtual bool open(const std::string& path) = 0;
};

}  // namespace kd::platform
