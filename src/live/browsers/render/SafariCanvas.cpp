/*
 * Shared drawing helpers for layers laid out on the 512-unit canvas. A layer takes a blank raster,
 * puts its painter through toCanvas and then draws with y up; pictures go through drawUpright, as
 * that transform would otherwise turn them upside down.
 */
#include "live/browsers/render/SafariCanvas.h"

#include <cmath>
#include <numbers>

namespace kd::safari {

QImage blankRaster(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void toCanvas(QPainter& painter, int side) {
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // At side 256 the canvas point (0, 512) lands on pixel row 0 and (0, 0) on row 256.
  painter.scale(side / kCanvas, -side / kCanvas);
  painter.translate(0, -kCanvas);
}

void drawUpright(QPainter& painter, const QRectF& rect, const QImage& image) {
  if (image.isNull()) return;
  painter.save();
  // With the flip below, y becomes top + bottom − y: the rectangle maps onto itself and just the
  // picture turns over.
  painter.translate(0, rect.top() + rect.bottom());
  painter.scale(1, -1);
  painter.drawImage(rect, image);
  painter.restore();
}

QLinearGradient gradientAt(const QRectF& rect, double degrees, std::initializer_list<QColor> colours) {
  const double radians = degrees * std::numbers::pi / 180;
  const QPointF direction(std::cos(radians), std::sin(radians));
  // For a 100 × 100 rectangle at 45° this is 70.7, half its diagonal.
  const double reach = std::abs(direction.x()) * rect.width() / 2 + std::abs(direction.y()) * rect.height() / 2;
  QLinearGradient gradient(rect.center() - direction * reach, rect.center() + direction * reach);
  const auto count = static_cast<double>(colours.size());
  int index = 0;
  // Three colours land at 0, 0.5 and 1; a lone one takes 0, which avoids dividing by zero.
  for (const QColor& colour : colours) gradient.setColorAt(count > 1 ? index++ / (count - 1) : 0, colour);
  return gradient;
}

namespace {
QColor toward(const QColor& colour, double fraction, double target) {
  const auto mix = [&](double c) { return c + (target - c) * fraction; };
  return QColor::fromRgbF(static_cast<float>(mix(colour.redF())), static_cast<float>(mix(colour.greenF())),
                          static_cast<float>(mix(colour.blueF())), colour.alphaF());
}
}  // namespace

QColor towardBlack(const QColor& colour, double fraction) { return toward(colour, fraction, 0); }
QColor towardWhite(const QColor& colour, double fraction) { return toward(colour, fraction, 1); }
QColor white(double level, double alpha) {
  const auto l = static_cast<float>(level);
  return QColor::fromRgbF(l, l, l, static_cast<float>(alpha));
}

}  // namespace kd::safari
