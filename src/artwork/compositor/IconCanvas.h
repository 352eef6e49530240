// The icon canvas: 256 by 256 units with the origin at the bottom left and y growing
// upwards, drawn through one transform onto a square premultiplied ARGB32 bitmap, so
// every geometric constant of the compositor, badges and countdown is used as written.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace kd {

class IconCanvas {
 public:
  static constexpr double units = 256;

  // A transparent canvas of side × side pixels, its painter in canvas units with smooth
  // image scaling and antialiasing on. Requires: side ≥ 1.
  explicit IconCanvas(int side);
  IconCanvas(const IconCanvas&) = delete;
  IconCanvas& operator=(const IconCanvas&) = delete;

  QPainter& painter() { return painter_; }
  // The bitmap being drawn; kernels may rewrite its pixels between drawing calls.
  QImage& image() { return image_; }
  int side() const { return image_.width(); }
  // Canvas units to pixels of the bitmap.
  QTransform canvasTransform() const;

  // Ends painting and returns the frame, which measures 256 device-independent units.
  QImage finish();

 private:
  QImage image_;
  QPainter painter_;
};

// The transform from y-up units of an area of `units` onto a bitmap of `pixels`.
QTransform yUpTransform(QSizeF units, QSizeF pixels);

// Draws `image` upright into the y-up rectangle `rect` (its top row at the rectangle's top).
void drawUpright(QPainter& painter, const QImage& image, const QRectF& rect);

}  // namespace kd
