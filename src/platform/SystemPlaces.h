// Where the system layer finds the machine's applications: the root under which the
// fixed macOS paths live ("/" in the program, a temporary folder in tests), the
// user's home folder, the XDG application folders and the user's preference domains.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kd::platform {

struct SystemPlaces {
  std::string root = "/";
  std::string home;
  // The folders of desktop entries, the one that wins first:
  // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
  std::vector<std::string> applicationFolders;
  // The user's persistent preference domains, one XML property list per domain
  // ("com.apple.dock.plist"): "preferences" in the stand-in system folder; empty: none.
  std::string preferences;

  // A fixed absolute path such as "/Applications/Safari.app", under the root.
  std::string fixedPath(std::string_view path) const;
  // The folders that hold application bundles: "/Applications", the home folder's
  // "Applications", "/System/Applications" and "/System/Library/CoreServices".
  std::vector<std::string> bundleFolders() const;

  // The places of the running program, from the environment.
  static SystemPlaces fromEnvironment();
  // Places wholly inside `folder`, for tests: the root is the folder itself, the home
  // folder is "home" inside it, and the application folders are
  // "home/.local/share/applications" and "usr/share/applications" inside it, and the
  // preference domains are "preferences" inside it.
  static SystemPlaces inside(const std::string& folder);
};

}  // namespace kd::platform
