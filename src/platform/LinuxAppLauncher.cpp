/*
 * Starts paths ending in .desktop through launchDesktopEntry and refuses others without trying
 * them.
 */
#include "platform/LinuxAppLauncher.h"

#include "platform/DesktopEntry.h"

namespace kd::platform {

bool LinuxAppLauncher::open(const std::string& path) { return path.ends_with(".desktop") && launchDesktopEntry(path); }

}  // namespace kd::platform
