/*
 * Draws each symbol as a path in a 16-unit square, which the painter scales to the size asked for.
 * The stroke is scaled along with it, so the symbols keep their proportions at every size. The
 * helpers only build geometry; symbolPixmap() sets pen and brush and strokes the result.
 */
#include "artwork/controls/ControlSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kd {

namespace {

// An arrow along y from x0 to x1 with its head at x1, in units of a 16-unit square.
void addArrow(QPainterPath& path, double x0, double x1, double y) {
  // The barbs lie 3.5 units behind the tip: an arrow from 2 to 14 has them at 10.5, one from 14 to
  // 2 at 5.5.
  const double head = x1 > x0 ? -3.5 : 3.5;
  path.moveTo(x0, y);
  path.lineTo(x1, y);
  path.moveTo(x1 + head, y - 3.5);
  path.lineTo(x1, y);
  path.lineTo(x1 + head, y + 3.5);
}

// A five-pointed star with one point up, centred in the 16-unit square.
QPainterPath starPath() {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    // Even points are the tips and odd ones the notches, 36 degrees apart. Since y grows
    // downwards, starting at -90 degrees puts the first tip at the top, at (8, 1.4).
    const double radius = i % 2 == 0 ? 7 : 2.9;
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const QPointF point(8 + radius * std::cos(angle), 8.4 + radius * std::sin(angle));
    if (i == 0) {
      path.moveTo(point);
    } else {
      path.lineTo(point);
    }
  }
  path.closeSubpath();
  return path;
}

}  // namespace

QPixmap symbolPixmap(ControlSymbol symbol, const QColor& color, int side, qreal devicePixelRatio) {
  QPixmap pixmap(QSize(side, side) * devicePixelRatio);
  // Set before the painter opens, so that drawing is in device-independent units: a side of 16 at
  // ratio 2 has 32 real pixels but still spans 16 units.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(side / 16.0, side / 16.0);
  painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  switch (symbol) {
    case ControlSymbol::swapArrows:
      addArrow(path, 14, 2, 5);
      addArrow(path, 2, 14, 11);
      break;
    case ControlSymbol::arrowRight:
      addArrow(path, 2, 14, 8);
      break;
    case ControlSymbol::crossInCircle:
      path.addEllipse(QPointF(8, 8), 6.75, 6.75);
      path.moveTo(5.5, 5.5);
      path.lineTo(10.5, 10.5);
      path.moveTo(10.5, 5.5);
      path.lineTo(5.5, 10.5);
      break;
    case ControlSymbol::star:
      path = starPath();
      break;
    case ControlSymbol::starFill:
      painter.setBrush(color);
      path = starPath();
      break;
  }
  painter.drawPath(path);
  return pixmap;
}

}  // namespace kd
