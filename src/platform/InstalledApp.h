// What the system tells about one installed application: a macOS-style bundle
// folder or a Linux desktop entry.
#pragma once

#include "platform/PlistValue.h"

#include <string>

namespace kd::platform {

struct InstalledApp {
  // The bundle folder or the desktop entry file, as it was asked for.
  std::string path;
  // The bundle identifier; for a desktop entry its desktop file id without
  // ".desktop" ("org.gnome.Calculator").
  std::string identifier;
  // The bundle's executable file inside Contents/MacOS; for a desktop entry the
  // program its Exec line starts.
  std::string executable;
  // CFBundleDisplayName, else CFBundleName; the desktop entry's Name for the user's
  // locale. May be empty.
  std::string displayName;
  // CFBundleShortVersionString, else CFBundleVersion; empty for desktop entries.
  std::string version;
  // The bundle's information dictionary; empty for a desktop entry.
  PlistDictionary info;

  bool operator==(const InstalledApp&) const = default;
};

}  // namespace kd::platform
