// The overlay panels' window on X11: override-redirect (no window manager, so no dock or
// task bar lists it), frameless, translucent, click-through, raised at the Dock's level,
// never activating, at exactly the frame it is given. It
// paints the presenter's artwork on the pixel grid the panel computed and leaves the
// badge hole clear. Windows of a higher level stack above those of a lower one.
#pragma once

#include "dock/overlay/OverlaySurfaces.h"

#include <QWidget>

#include <optional>

namespace kd::dock {

// Paints `artwork` into `rect` of a cleared device and clears `hole` (artwork
// coordinates) as a capsule, so the Dock's badge shows through.
void paintOverlay(QPainter& painter, PanelArtwork& artwork, const QRectF& rect, const std::optional<QRectF>& hole);

class OverlayWindow final : public QWidget, public PanelWindow {
  Q_OBJECT
 public:
  explicit OverlayWindow(PanelArtwork& artwork);
  ~OverlayWindow() override;

  void setGlobalFrame(const QRect& frame) override;
  void setLevel(int level) override;
  void placeArtwork(const QRectF& rect) override;
  void setBadgeHole(const std::optional<QRectF>& hole) override;
  void display() override;
  void orderFront() override;
  void orderOut() override;
  bool isShown() const override;

  int level() const { return level_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PanelArtwork& artwork_;
  QRectF artworkRect_;
  std::optional<QRectF> hole_;
  int level_ = 0;
};

}  // namespace kd::dock
