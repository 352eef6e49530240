// The real Dock badge the editor's stage shows for the selected application.
#pragma once

#include "platform/DesktopServices.h"

#include <cstdint>
#include <string>

namespace kd {

// The numeric Dock badge of the application at `path` (links resolved): 0 without one,
// when it is not on the Dock, or without accessibility trust. Blocks on the Dock's
// accessibility tree, so it runs off the main thread.
std::int64_t dockBadgeCount(const platform::DesktopServices& desktop, const std::string& path);

}  // namespace kd
