/*
 * Stamps one rounded, translucent square around the centre at 45-degree steps, so overlapping
 * petals build up denser colour.
 */
#include "artwork/controls/symbols/StudioMarkDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kd {

void drawStudioMark(QPainter& painter, double side, const QColor& primary, const std::function<double(int)>& progress) {
  QColor fill = primary, border = primary;
  fill.setAlphaF(0.22F);
  border.setAlphaF(0.75F);
  const double petal = side * 0.4;
  // The border lies inside the petal.
  const QRectF body(-petal / 2 + 0.5, -petal / 2 + 0.5, petal - 1, petal - 1);
  QPainterPath shape;
  // The radius also loses half the pen's width, keeping the border's outer curve at 0.085 of the
  // side.
  shape.addRoundedRect(body, side * 0.085 - 0.5, side * 0.085 - 0.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(side / 2, side / 2);
  for (int i = 0; i < kStudioMarkPetals; ++i) {
    const double p = progress ? std::clamp(progress(i), 0.0, 1.0) : 1.0;
    if (p <= 0) continue;
    painter.save();
    painter.rotate(45.0 * i);
    // Moves along the already rotated axis; fully unfolded, a petal reaches 0.275 + 0.2 = 0.475 of
    // the side from the centre.
    painter.translate(0, -side * 0.275 * p);
    painter.setOpacity(p);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(shape);
    painter.restore();
  }
  painter.restore();
}

}  // namespace kd
