// Reading macOS-style application bundles: a folder "X.app" holding
// Contents/Info.plist (XML), Contents/MacOS/<executable> and Contents/Resources.
// Every file is read only when it lies inside the bundle once symbolic links are
// resolved, so a bundle cannot make the program read files elsewhere on the machine.
#pragma once

#include "platform/InstalledApp.h"

#include <optional>
#include <string>
#include <string_view>

namespace kd::platform {

// Information dictionaries larger than this are refused.
inline constexpr qint64 kMaxInfoPlistBytes = 4 << 20;

// The application bundle at `path` (the folder may itself be a symbolic link, and the
// path may end in "/"); none when it is no folder named "*.app", its Info.plist is
// missing, unreadable, not an XML dictionary or lies outside the bundle, or it names
// no bundle identifier or no executable file that exists inside the bundle.
std::optional<InstalledApp> readAppBundle(const std::string& path);

// The resource `name` of the bundle's Contents/Resources, with `extension` added when
// the name has no extension of its own; none unless it is a file inside the bundle.
std::optional<std::string> bundleResource(const std::string& bundlePath, std::string_view name,
                                          std::string_view extension);

// The icon resource named by CFBundleIconFile, else by CFBundleIconName, as an ".icns"
// file when the name carries no extension.
std::optional<std::string> bundleIconFile(const InstalledApp& bundle);

}  // namespace kd::platform
