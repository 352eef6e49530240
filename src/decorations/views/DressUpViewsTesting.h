// A fixture of the decorations widgets' tests: a plain opaque icon.
#pragma once

#include <QColor>
#include <QImage>

namespace kd::testing {

// A rounded opaque square on a transparent canvas, so that the decorations find a
// silhouette to follow.
inline QImage plainIcon(const QColor& color = QColor(40, 110, 220), int side = 128) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = side / 8; y < side * 7 / 8; ++y)
    for (int x = side / 8; x < side * 7 / 8; ++x) image.setPixelColor(x, y, color);
  return image;
}

}  // namespace kd::testing
