// The applications installed on the machine: what the system tells about one, where
// the one with a given identifier lives, which are installed and their icons.
#pragma once

#include "platform/InstalledApp.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd::platform {

// The file that marks a bundle folder as carrying a custom Finder icon: "Icon"
// followed by one carriage return.
inline constexpr std::string_view kCustomIconFile = "Icon\r";

class InstalledApps {
 public:
  virtual ~InstalledApps() = default;

  // The application at `path`, a bundle folder or a desktop entry file; none when
  // the path is no application (a plain folder, a document, a bundle without an
  // identifier or executable, a hidden desktop entry).
  virtual std::optional<InstalledApp> application(const std::string& path) const = 0;

  // Why the desktop entry at `path` is no application, in words that tell a Linux
  // user what to do (a program to install, an entry to mend); empty when it is one
  // or `path` is no desktop entry.
  virtual std::string refusal(const std::string& path) const = 0;

  // Where the application with `identifier` is installed, as the system's own
  // look-up finds it; none when it is not installed.
  virtual std::optional<std::string> applicationPath(std::string_view identifier) const = 0;

  // Every installed application a user may pick, desktop entries that ask not to be
  // shown left out.
  virtual std::vector<InstalledApp> applications() const = 0;

  // The icon the system shows for the application at `path`, fitted into a
  // side × side square: the generic application icon when its own cannot be found or
  // read; null when `path` is no application.
  virtual QImage icon(const std::string& path, int side) const = 0;

  // The bundle's resource `name` (with `extension` when the name has none); none
  // unless it is a file inside the bundle.
  virtual std::optional<std::string> resourcePath(const std::string& bundlePath, std::string_view name,
                                                  std::string_view extension) const = 0;
};

}  // namespace kd::platform
