// The information dictionary of the program's own bundle: "Info.plist", compiled into
// the program as the resource ":/app/Info.plist". It holds the bundle identifier, the
// version keys, `KaleidropChannel`, `VelmoraReleaseName`, the maker's support
// address and the addresses of the gallery and icon-library services. It names no update feed.
#pragma once

#include "platform/PlistValue.h"

#include <QString>

#include <string>
#include <string_view>

namespace kd {

namespace platform {
class InstalledApps;
}

inline constexpr std::string_view kBundleIdentifierKey = "CFBundleIdentifier";
inline constexpr std::string_view kGalleryServiceKey = "KaleidropGalleryService";
// The base address of the icon-library service: https, a host, no path.
inline constexpr std::string_view kLibraryServiceKey = "KaleidropLibraryService";

// The dictionary in the property list at `path`; empty when it is missing or is not a
// property list holding a dictionary.
platform::PlistDictionary readBundleInfo(const QString& path = ":/app/Info.plist");

// Where the program's own application is installed: the application that the system's
// look-up finds for the bundle identifier in `info` (a bundle folder holding it, or the
// desktop entry named after it). Empty when none is, as for a program run from its build
// folder; then no configured app counts as the program.
std::string ownApplicationPath(const platform::InstalledApps& apps, const platform::PlistDictionary& info);

}  // namespace kd
