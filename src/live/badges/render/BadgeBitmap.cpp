#include "live/badges/render/BadgeBitmap.h"

#include <QImage>
#include <QPainter>

namespace kd {

BadgeUnitSpace::BadgeUnitSpace(QPainter& painter, const QRectF& around, bool flipped) : painter_(painter) {
  painter_.save();
  const double half = around.height() / 2;
  painter_.translate(around.center());
  painter_.scale(half, flipped ? -half : half);
}

BadgeUnitSpace::~BadgeUnitSpace() { painter_.restore(); }

void drawUnitBitmap(QPainter& painter, const QRectF& unitRect, const QImage& bitmap) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // An image's first row lands at the target's smallest y; in a y-up space that is the
  // bottom, so mirror the rectangle about its middle to put row 0 on top.
  painter.translate(0, unitRect.top() + unitRect.bottom());
  painter.scale(1, -1);
  painter.drawImage(unitRect, bitmap);
  painter.restore();
}

}  // namespace kd
