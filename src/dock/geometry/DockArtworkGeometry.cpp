/*
 * Computes tile and artwork rectangles from plain values, with no state kept between calls.
 * artworkFrame() rounds through alignToPixels(); the other functions stand alone.
 */
#include "dock/geometry/DockArtworkGeometry.h"

#include <algorithm>
#include <cmath>

namespace kd::dock {

DockEdge dockEdge(QPointF point, const QRectF& screenFrame, bool horizontal) {
  if (horizontal) return DockEdge::bottom;
  // A point exactly on the middle counts as right.
  return screenFrame.center().x() > point.x() ? DockEdge::left : DockEdge::right;
}

QSizeF centerOffset(QSizeF size, DockEdge edge, int systemMajorVersion) {
  const double w = size.width(), h = size.height();
  // NaN is not <= 0, so the sign checks alone would let it through; isfinite() stops it.
  if (systemMajorVersion != 26 || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return {0, 0};
  switch (edge) {
    case DockEdge::bottom:
      return {0, -5};
    case DockEdge::left:
      return {-5, 0};
    case DockEdge::right:
      // For a tile taller than wide the difference is negative, so it is held at 0 and the offset
      // stays 1.
      return {std::max(w - h, 0.0) * 0.5 + 1, 0};
  }
  return {0, 0};
}

QRectF panelWindow(const QRectF& artwork, double canvasScale) {
  const double scale = std::isfinite(canvasScale) && canvasScale > 0 ? canvasScale : 1;
  const QSizeF size = artwork.size() * scale;
  const QPointF centre = artwork.center();
  const QRectF overflow(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
  // The edges are rounded outward, not the size: 62 wide from 11.5 ends at 73.5, so the window
  // runs from 11 to 74 and is 63 wide.
  const double left = std::floor(overflow.left()), top = std::floor(overflow.top());
  return {left, top, std::ceil(overflow.right()) - left, std::ceil(overflow.bottom()) - top};
}

QRectF tileSquare(const QRectF& tileFrame, double primaryTop, bool padded) {
  const double side = std::min(tileFrame.width(), tileFrame.height());
  const double m = padded ? 0.94 * side : side;
  // primaryTop − y − height is the tile's bottom with y up; adding half of the height that m
  // leaves over centres the square.
  return {tileFrame.x() + (tileFrame.width() - m) / 2, primaryTop - tileFrame.y() - (tileFrame.height() + m) / 2, m, m};
}

double alignToPixels(double value, double scale) { return std::round(value * scale) / scale; }

QRectF artworkFrame(QPointF centre, double side, double scale, bool padded) {
  const double a = padded ? 0.94 * side + 2 / scale : side;
  const double aligned = alignToPixels(a, scale);
  // The origin is worked out from the unrounded side, so each value is rounded only once.
  return {alignToPixels(centre.x() - a / 2, scale), alignToPixels(centre.y() - a / 2, scale), aligned, aligned};
}

}  // namespace kd::dock
