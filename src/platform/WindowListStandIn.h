// The stand-in desktop's window list, front to back, and the Dock's window level.
#pragma once

#include "platform/WindowList.h"

namespace kd::platform {

struct StandInDesktopShared;

class WindowListStandIn final : public WindowList {
 public:
  explicit WindowListStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  std::vector<WindowInfo> onScreenWindows() const override;
  std::optional<WindowInfo> window(std::uint32_t number) const override;
  int dockWindowLevel() const override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
