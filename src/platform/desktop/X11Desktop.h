// The X11 side of following the user's dock, over connections of its own: the changes
// that call for a fresh read (a window opened or closed, a task-bar button moved, the
// dock window moved, resized or its input region changed, the work area changed), the
// dock's input region as it changes, and what the window properties say: whether Plank's
// window has hidden (its input region shrinks to a strip at the screen edge) and the
// task-bar buttons that panels such as tint2 and xfce4-panel publish as
// `_NET_WM_ICON_GEOMETRY` on the windows they show. The reads may run on any thread;
// watching runs on the thread that made the object.
#pragma once

#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kd::platform {

// One application window that a task bar shows as a button.
struct TaskButton {
  std::uint32_t window = 0;
  QRect button;  // in root-window coordinates
  std::string gtkApplicationId;
  std::string wmInstance, wmClass;
  std::int32_t pid = 0;

  bool operator==(const TaskButton&) const = default;
};

// Whether a button's geometry is the task bar's own: inside one of `bars` (the task bar's
// windows), or on one of `screens` while no bar is known. Plank sets the same property on
// the windows it shows and leaves it behind when it quits.
bool fromTaskBar(const QRect& button, const std::vector<QRect>& bars, const std::vector<QRect>& screens);

class X11Desktop final : public QObject {
  Q_OBJECT
 public:
  // Connects to $DISPLAY; null when there is no X display.
  static std::unique_ptr<X11Desktop> open();
  ~X11Desktop() override;

  // Calls `changed` on this thread after each change that may move a tile.
  void watch(std::function<void()> changed);
  // Also watches the windows of the process `pid` (the dock) for moves, input shapes and
  // the pointer coming and going.
  void watchWindowsOf(std::int32_t pid);
  // Whether the pointer is over one of those windows (where a zooming dock magnifies).
  bool pointerOverWatchedDock() const { return pointerOverDock_; }
  // Calls `shaped` with the extent of the region where one of those windows takes input
  // (window coordinates) each time it changes, before the change that follows: Plank
  // narrows it to the part of the dock still on screen on every frame of a slide.
  void onInputShape(std::function<void(const QRect& extent)> shaped) { inputShaped_ = std::move(shaped); }
  // Hands on changes that arrived while a reply was awaited on this connection.
  void deliverQueued();

  // Whether the windows of `pid` exist and every one takes input only in a strip at most
  // two pixels thick: a dock that hid.
  bool hidden(std::int32_t pid) const;
  // The frames of the windows of `pid` (root-window coordinates).
  std::vector<QRect> windowFramesOf(std::int32_t pid) const;
  // The frame of the largest of them; none when it has none.
  std::optional<QRect> largestWindowOf(std::int32_t pid) const;
  // The process of the first dock-type window (a panel), if any.
  std::optional<std::int32_t> panelPid() const;
  // The windows that carry a task-bar button's geometry, in the window manager's order.
  std::vector<TaskButton> taskButtons() const;

 private:
  struct Impl;
  explicit X11Desktop(std::unique_ptr<Impl> impl);
  void readEvents();
  void takeEvents(bool fromSocket);

  std::unique_ptr<Impl> impl_;
  std::function<void()> changed_;
  std::function<void(const QRect&)> inputShaped_;
  bool pointerOverDock_ = false;
};

}  // namespace kd::platform
