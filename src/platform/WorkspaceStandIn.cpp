/*
 * Appends each address under the shared mutex, keeping call order and duplicates.
 */
#include "platform/WorkspaceStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

void WorkspaceStandIn::openURL(const std::string& url) {
  std::lock_guard lock(shared_.mutex);
  shared_.openedURLs.push_back(url);
}

}  // namespace kd::platform
