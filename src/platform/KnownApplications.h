// The applications the live icons follow, by their macOS bundle identifier and by the
// names their Linux builds go by: desktop file ids (Flatpak ids among them), window
// classes and program files. Every question whether such an application is installed,
// where, or whether it runs asks through this table, so a Linux build counts as the
// application its live icon follows.
#pragma once

#include <span>
#include <string_view>

namespace kd::platform {

struct KnownApplication {
  std::string_view bundleIdentifier;
  // Desktop file ids without ".desktop", in the order they are looked for.
  std::span<const std::string_view> desktopIds;
  // WM_CLASS class names, as StartupWMClass spells them.
  std::span<const std::string_view> windowClasses;
  // The file names of the programs the desktop entries start.
  std::span<const std::string_view> programs;
};

// Every application a live icon follows; one without a Linux build has no Linux names.
std::span<const KnownApplication> knownApplications();

// The known application `identifier` names: its bundle identifier or one of its desktop
// ids (with or without ".desktop"); none for any other identifier.
const KnownApplication* knownApplication(std::string_view identifier);
// The known application of a window of class `windowClass` (compared without case) or of
// the program `program`, when no desktop entry tells.
const KnownApplication* knownApplicationOfWindow(std::string_view windowClass, std::string_view program);

// Whether the identifiers `a` and `b` name the same application: equal, or both names of
// one known application.
bool sameApplication(std::string_view a, std::string_view b);

}  // namespace kd::platform
