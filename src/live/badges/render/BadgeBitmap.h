// The badge unit space on a QPainter, shared by the fire and the other painters: origin at the
// plate's centre, one unit half the plate's height, y up whatever the painter's own y axis.
#pragma once

#include <QRectF>

class QImage;
class QPainter;

namespace kd {

// Saves the painter and moves it into the unit space of the plate `around`; restores it when
// it goes out of scope.
class BadgeUnitSpace {
 public:
  BadgeUnitSpace(QPainter& painter, const QRectF& around, bool flipped);
  ~BadgeUnitSpace();
  BadgeUnitSpace(const BadgeUnitSpace&) = delete;
  BadgeUnitSpace& operator=(const BadgeUnitSpace&) = delete;

 private:
  QPainter& painter_;
};

// Draws a rasteriser's bitmap (row 0 at the top, largest y) into `unitRect` of the unit space,
// smoothly scaled.
void drawUnitBitmap(QPainter& painter, const QRectF& unitRect, const QImage& bitmap);

}  // namespace kd
