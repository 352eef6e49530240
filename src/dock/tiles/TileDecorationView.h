// A custom tile's decorations on their own, laid out over the tile's decoration base,
// to lay over its artwork in a panel or over a native frame. Decorations that move
// take a new frame on each refresh; the others are drawn once. Both are drawn at the
// pixels the last paint filled, not drawn larger and scaled down.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "dock/overlay/OverlaySurfaces.h"
#include "records/LocalApp.h"

#include <QImage>

#include <optional>

namespace kd {

class TileDecorationView final : public dock::PanelArtwork {
 public:
  // The decorations of `app` (which must have active ones) over `base`; `renderers` must
  // outlive the view.
  TileDecorationView(const Renderers& renderers, const LocalApp& app, const QImage& base);

  // The decorations move and want refreshing.
  bool canAnimate() const { return decorations_.canAnimate(); }
  const DressUp& decorations() const { return decorations_; }
  // The decorations alone, on a clear canvas of the side last painted (256 pixels before
  // the first paint); null when none are drawn.
  const QImage& image() const { return image_; }
  // The picture changed since the last clearNeedsDisplay().
  bool needsDisplay() const { return needsDisplay_; }
  void clearNeedsDisplay() { needsDisplay_ = false; }

  // Lays the decorations of `app` out anew, for a changed placement, over `base` when
  // one is given (the picture under them changed too).
  void setArtwork(const LocalApp& app, const std::optional<QImage>& base = std::nullopt);
  // Takes the next frame of moving decorations shown at `screenFrame`; true when the
  // picture changed.
  bool refresh(const QRectF& screenFrame, std::optional<bool> switcherSelected);

  void paint(QPainter& painter, const QRectF& rect) override;
  // `base` with the decorations over it, both filling a clear `side`-pixel canvas: a
  // native frame. Clears needsDisplay().
  QImage over(const QImage& base, int side);

 private:
  int canvasSide() const;

  const Renderers& renderers_;
  QImage base_;
  DressUp decorations_;
  DecorationFrames frames_;
  QImage canvas_;  // the clear canvas handed to every frame
  QImage image_;
  bool needsDisplay_ = true;
  // The pixels across that the last paint filled; 0 before the first paint.
  int shownSide_ = 0;
};

}  // namespace kd
