// Test fixtures: a transparent bitmap painted in the 100-unit space (y up), the synthetic
// bases the layouts are probed on, and reading a pixel at a unit-space point.
#pragma once

#include "artwork/compositor/IconCanvas.h"

#include <QImage>
#include <QPainter>

namespace kd::testing {

struct UnitCanvas {
  explicit UnitCanvas(int side = 100) : image(side, side, QImage::Format_ARGB32_Premultiplied) {
    image.fill(Qt::transparent);
    painter.begin(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(yUpTransform({100, 100}, {double(side), double(side)}));
  }
  // Ends painting; the alpha of the pixel under the unit-space point.
  int alphaAt(double x, double y) {
    if (painter.isActive()) painter.end();
    const double scale = image.width() / 100.0;
    return qAlpha(image.pixel(int(x * scale), int((100 - y) * scale)));
  }
  QImage image;
  QPainter painter;
};

// A side × side image, transparent except `opaque` (pixels, y down) in opaque black.
inline QImage baseWith(const QRect& opaque, int side = 100) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = opaque.top(); y <= opaque.bottom(); ++y) {
    for (int x = opaque.left(); x <= opaque.right(); ++x) image.setPixel(x, y, 0xff000000);
  }
  return image;
}
inline QImage opaqueBase() { return baseWith({0, 0, 100, 100}); }
inline QImage transparentBase() { return baseWith({}); }
inline QImage centredSquareBase() { return baseWith({30, 30, 40, 40}); }

}  // namespace kd::testing
