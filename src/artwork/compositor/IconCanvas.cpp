#include "artwork/compositor/IconCanvas.h"

namespace kd {

QTransform yUpTransform(QSizeF units, QSizeF pixels) {
  const double sx = pixels.width() / units.width();
  const double sy = pixels.height() / units.height();
  return QTransform(sx, 0, 0, -sy, 0, pixels.height());
}

IconCanvas::IconCanvas(int side) : image_(side, side, QImage::Format_ARGB32_Premultiplied) {
  Q_ASSERT(side >= 1);
  image_.fill(Qt::transparent);
  // The bitmap keeps a pixel ratio of 1 while painting, so the one transform below is the
  // whole mapping from canvas units to pixels; the finished frame gets its ratio.
  painter_.begin(&image_);
  painter_.setWorldTransform(canvasTransform());
  painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

QTransform IconCanvas::canvasTransform() const {
  const double side = image_.width();
  return yUpTransform({units, units}, {side, side});
}

QImage IconCanvas::finish() {
  if (painter_.isActive()) painter_.end();
  image_.setDevicePixelRatio(image_.width() / units);
  return image_;
}

void drawUpright(QPainter& painter, const QImage& image, const QRectF& rect) {
  painter.save();
  painter.translate(rect.left(), rect.bottom());
  painter.scale(1, -1);
  painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
  painter.restore();
}

}  // namespace kd
