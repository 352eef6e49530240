// The overlay panels' window on X11: override-redirect (no window manager, so no dock or
// task bar lists it), frameless, translucent, click-through, raised at the Dock's level,
// never activating, at exactly the frame it is given. It
// paints the presenter's artwork on the pixel grid the panel computed and leaves the
// badge hole clear. Windows of a higher level stack above those of a lower one. Without
// a compositing manager it is clipped to its artwork (OverlayShape.h) on every frame.
#pragma once

#include "dock/overlay/OverlaySurfaces.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kd::platform {
class Compositing;
}

namespace kd::dock {

// Paints `artwork` into `rect` of a cleared device and clears `hole` (artwork
// coordinates) as a capsule, so the Dock's badge shows through.
void paintOverlay(QPainter& painter, PanelArtwork& artwork, const QRectF& rect, const std::optional<QRectF>& hole);

class OverlayWindow final : public QWidget, public PanelWindow {
  Q_OBJECT
 public:
  // `compositing` must outlive the window.
  OverlayWindow(PanelArtwork& artwork, platform::Compositing& compositing);
  ~OverlayWindow() override;
  // Makes the windows of the overlay panels.
  static std::function<std::unique_ptr<PanelWindow>(PanelArtwork&)> maker(platform::Compositing& compositing);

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
  // The whole window's picture as shown without a compositing manager; the window is
  // clipped to it.
  const QImage& shapedFrame();
  void compositingChanged();

  PanelArtwork& artwork_;
  platform::Compositing& compositing_;
  QRectF artworkRect_;
  std::optional<QRectF> hole_;
  int level_ = 0;
  QImage frame_;
  // The clip last given; none: the window shows whole.
  std::optional<QRegion> shape_;
};

}  // namespace kd::dock
