// The generic application symbol, the picture the desktop would give an application that
// is not installed: a rounded tile outlined in grey with a smaller one inside.
#pragma once

#include <QImage>

#include <string>

namespace kd {

namespace platform {
class InstalledApps;
}  // namespace platform

// The symbol on a transparent square of `side` pixels.
QImage appSymbol(int side);
// The icon of the application at `path` (links resolved) fitted into `side` pixels, as
// the desktop shows it; the symbol when there is none there.
QImage installedIcon(const platform::InstalledApps& apps, const std::string& path, int side);

}  // namespace kd
