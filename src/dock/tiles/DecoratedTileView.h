// A tile's artwork with its decorations laid over it. The artwork may be drawn on a
// canvas larger than the icon (a shader that overflows the icon's edge); the
// decorations keep the icon's size, centred in it. The Finder's live tiles use it too.
#pragma once

#include "dock/overlay/OverlaySurfaces.h"

#include <QRectF>

namespace kd {

// Where the decorations go in `bounds`, the artwork's canvas of `canvasScale` times the
// icon: the bounds scaled about their centre by 1 / canvasScale.
QRectF decorationFrame(const QRectF& bounds, double canvasScale);

class DecoratedTileView final : public dock::PanelArtwork {
 public:
  // Paints `artwork` and then `decoration`, both of which must outlive the view.
  DecoratedTileView(dock::PanelArtwork& artwork, dock::PanelArtwork& decoration, double canvasScale)
      : artwork_(artwork), decoration_(decoration), canvasScale_(canvasScale) {}

  double canvasScale() const { return canvasScale_; }
  void paint(QPainter& painter, const QRectF& rect) override;

 private:
  dock::PanelArtwork& artwork_;
  dock::PanelArtwork& decoration_;
  double canvasScale_;
};

}  // namespace kd
