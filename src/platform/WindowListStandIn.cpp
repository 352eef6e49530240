/*
 * Answers from the shared desktop state under its mutex and hands out copies, so callers need no
 * lock afterwards. Both window lookups add to windowQueries; reading the Dock's level does not.
 */
#include "platform/WindowListStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

std::vector<WindowInfo> WindowListStandIn::onScreenWindows() const {
  std::lock_guard lock(shared_.mutex);
  ++shared_.windowQueries;
  std::vector<WindowInfo> result;
  for (const WindowInfo& w : shared_.state.windows) {
    // Filtering keeps the stored order; window() also finds the windows skipped here.
    if (w.onScreen) result.push_back(w);
  }
  return result;
}

std::optional<WindowInfo> WindowListStandIn::window(std::uint32_t number) const {
  std::lock_guard lock(shared_.mutex);
  ++shared_.windowQueries;
  for (const WindowInfo& w : shared_.state.windows) {
    if (w.number == number) return w;
  }
  return std::nullopt;
}

int WindowListStandIn::dockWindowLevel() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.dockLevel;
}

}  // namespace kd::platform
