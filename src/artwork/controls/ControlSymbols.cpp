#include "artwork/controls/ControlSymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace kd {

namespace {

// An arrow along y from x0 to x1 with its head at x1, in units of a 16-unit square.
void addArrow(QPainterPath& path, double x0, double x1, double y) {
  const double head = x1 > x0 ? -3.5 : 3.5;
  path.moveTo(x0, y);
  path.lineTo(x1, y);
  path.moveTo(x1 + head, y - 3.5);
  path.lineTo(x1, y);
  path.lineTo(x1 + head, y + 3.5);
}

}  // namespace

QPixmap symbolPixmap(ControlSymbol symbol, const QColor& color, int side, qreal devicePixelRatio) {
  QPixmap pixmap(QSize(side, side) * devicePixelRatio);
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
  }
  painter.drawPath(path);
  return pixmap;
}

}  // namespace kd
