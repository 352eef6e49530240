// The compositing manager of the X display Qt uses, followed on a connection of its own:
// a manager owns the selection `_NET_WM_CM_S<screen>` while it runs, and XFixes reports
// each change of that owner, so nothing is polled. Windows are shaped with the X shape
// extension's bounding region. Off X11 (Wayland, offscreen) windows are always
// composited and clip() does nothing. Main thread only.
#pragma once

#include "platform/desktop/Compositing.h"

#include <memory>

namespace kd::platform {

class X11Compositing final : public Compositing {
  Q_OBJECT
 public:
  explicit X11Compositing(QObject* parent = nullptr);
  ~X11Compositing() override;

  bool active() const override { return active_; }
  void clip(WId window, const std::optional<QRegion>& shape) override;

 private:
  struct Connection;
  void readEvents();
  bool ownerRuns() const;

  std::unique_ptr<Connection> x_;
  bool active_ = true;
};

}  // namespace kd::platform
