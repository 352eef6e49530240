/*
 * Paints artwork over the full rectangle, then its decorations in a frame shrunk about the centre.
 */
#include "dock/tiles/DecoratedTileView.h"

#include "shaders/ScaledAboutCenter.h"

namespace kd {

QRectF decorationFrame(const QRectF& bounds, double canvasScale) {
  // A scale of zero or less keeps the bounds, as its inverse would be useless.
  return canvasScale > 0 ? scaledAboutCenter(bounds, 1 / canvasScale) : bounds;
}

void DecoratedTileView::paint(QPainter& painter, const QRectF& rect) {
  artwork_.paint(painter, rect);
  decoration_.paint(painter, decorationFrame(rect, canvasScale_));
}

}  // namespace kd
