// Whether the program's windows show in task bars, docks and pagers. Left out, every
// top-level window the window manager handles carries `_NET_WM_STATE_SKIP_TASKBAR` and
// `_NET_WM_STATE_SKIP_PAGER` on X11, which Plank, tint2 and pagers honour: a window gets
// them as it is shown, and the window manager is asked to change those already on screen.
// Elsewhere (Wayland, offscreen) it changes nothing. Main thread only.
#pragma once

#include <qwindowdefs.h>
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QWindow;

namespace kd::platform {

class TaskBarPresence final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit TaskBarPresence(QObject* parent = nullptr);
  ~TaskBarPresence() override;

  bool leftOut() const { return leftOut_; }
  // Leaves every window out of task bars and docks, or brings them back.
  void setLeftOut(bool leftOut);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct X11;
  void apply(QWindow& window) const;
  // The 32-bit values of a window's property; empty when it has none.
  std::vector<std::uint32_t> windowProperty(WId window, std::uint32_t property) const;

  std::unique_ptr<X11> x11_;
  bool leftOut_ = false;
  // Shown, not yet exposed: the states they took before mapping are asked for again once
  // mapped, since a window manager clears them when a window it withdrew is mapped at once.
  std::vector<QPointer<QWindow>> unconfirmed_;
  // Shown while left out: task bars that never listed them do not watch them.
  std::vector<QPointer<QWindow>> shownLeftOut_;
  // Hidden to be shown anew once the window manager has withdrawn them.
  std::vector<QPointer<QWindow>> withdrawing_;
};

}  // namespace kd::platform
