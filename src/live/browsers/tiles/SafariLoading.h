// Whether Safari's focused window is loading a page, read from its accessibility tree.
#pragma once

#include <cstdint>

namespace kd {

namespace platform {
class Accessibility;
}  // namespace platform

enum class SafariPageState {
  waiting,     // Safari is not running or not ours, has no focused window, or the spin is off
  idle,        // the focused window's page has loaded
  loading,     // it is loading
  unavailable  // the window was read but carries no page-load flag
};

namespace SafariLoading {

// One walk of the tree of the Safari with `pid`: the focused window's web area names its
// state in its identifier ("BrowserView?IsPageLoaded=false"). Blocks for at most the
// 0.2 s messaging timeout per request; call it off the main thread.
SafariPageState read(platform::Accessibility& accessibility, std::int32_t pid);

}  // namespace SafariLoading

}  // namespace kd
