// The windows on screen, as the window server lists them.
#pragma once

#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

struct WindowInfo {
  std::uint32_t number = 0;
  std::int32_t ownerPid = 0;
  int layer = 0;
  bool onScreen = true;
  double alpha = 1;
  QRectF bounds;  // from the primary screen's top left, y down
  std::string name;

  bool operator==(const WindowInfo&) const = default;
};

class WindowList {
 public:
  virtual ~WindowList() = default;

  // The windows on screen, front to back, desktop elements left out.
  virtual std::vector<WindowInfo> onScreenWindows() const = 0;
  // One window, on screen or not.
  virtual std::optional<WindowInfo> window(std::uint32_t number) const = 0;
  // The window level of the Dock.
  virtual int dockWindowLevel() const = 0;
};

}  // namespace kd::platform
