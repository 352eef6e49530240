// The generic application pictures: the symbol the desktop would give an application that
// is not installed (a rounded tile outlined in grey with a smaller one inside), and the
// icon of an installed application whose own icon cannot be found.
#pragma once

#include <QImage>

#include <string>

namespace kd::platform {

class InstalledApps;

// The symbol on a transparent square of `side` pixels.
QImage appSymbol(int side);
// The icon theme's generic application icon fitted into `side` pixels; the symbol when
// the theme has none.
QImage genericAppIcon(int side);
// The icon of the application at `path` (links resolved) fitted into `side` pixels, as
// the desktop shows it; the symbol when there is none there.
QImage installedIcon(const InstalledApps& apps, const std::string& path, int side);

}  // namespace kd::platform
