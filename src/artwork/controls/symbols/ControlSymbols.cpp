#include "artwork/controls/symbols/ControlSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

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

// A five-pointed star with one point up, centred in the 16-unit square.
QPainterPath starPath() {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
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

// An arrow along x from y0 to y1 with its head at y1.
void addVerticalArrow(QPainterPath& path, double x, double y0, double y1) {
  const double head = y1 > y0 ? -3.5 : 3.5;
  path.moveTo(x, y0);
  path.lineTo(x, y1);
  path.moveTo(x - 3.5, y1 + head);
  path.lineTo(x, y1);
  path.lineTo(x + 3.5, y1 + head);
}

// A speech bubble: an ellipse in `box` with a tail at its lower left (or right).
QPainterPath bubblePath(const QRectF& box, bool tailLeft) {
  QPainterPath path;
  path.addEllipse(box);
  QPainterPath tail;
  const double x = tailLeft ? box.left() + box.width() * 0.22 : box.right() - box.width() * 0.22;
  const double tip = tailLeft ? box.left() - 0.5 : box.right() + 0.5;
  tail.moveTo(x - 1.6, box.bottom() - 2.4);
  tail.lineTo(tip, box.bottom() + 1.2);
  tail.lineTo(x + 1.6, box.bottom() - 1.2);
  tail.closeSubpath();
  return path.united(tail);
}

// The full disc the filled round symbols start from.
void fillDisc(QPainter& painter, const QColor& color) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QPointF(8, 8), 7, 7);
}

// Punches `holes` out of what was painted, so a filled symbol shows its details as gaps.
void clearHoles(QPainter& painter, const QPainterPath& holes) {
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(holes);
  painter.restore();
}

// A four-pointed sparkle of `radius` round `centre`, its sides drawn in.
QPainterPath sparklePath(QPointF centre, double radius) {
  QPainterPath path;
  const double waist = radius * 0.28;
  path.moveTo(centre.x(), centre.y() - radius);
  path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
  path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
  path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
  path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
  path.closeSubpath();
  return path;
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
    case ControlSymbol::chevronRight:
      // Bold, as a caption's chevron is.
      painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      path.moveTo(5.5, 2.5);
      path.lineTo(11, 8);
      path.lineTo(5.5, 13.5);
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
    case ControlSymbol::minus:
      path.moveTo(3, 8);
      path.lineTo(13, 8);
      break;
    case ControlSymbol::arrowUp:
      addVerticalArrow(path, 8, 14, 2);
      break;
    case ControlSymbol::arrowDown:
      addVerticalArrow(path, 8, 2, 14);
      break;
    case ControlSymbol::ellipsis:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      for (const double x : {3.0, 8.0, 13.0}) path.addEllipse(QPointF(x, 8), 1.5, 1.5);
      break;
    case ControlSymbol::pieFill: {
      // Three quarters of a disc with the fourth quarter set a little apart.
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      const QRectF disc(1.5, 2.5, 12, 12);
      path.moveTo(disc.center());
      path.arcTo(disc, 90, 270);
      path.closeSubpath();
      const QPointF shift(1.2, -1.2);
      path.moveTo(disc.center() + shift);
      path.arcTo(disc.translated(shift), 0, 90);
      path.closeSubpath();
      break;
    }
    case ControlSymbol::digits: {
      QFont font = painter.font();
      font.setPixelSize(8);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "123");
      break;
    }
    case ControlSymbol::clockCheck:
      path.addEllipse(QPointF(7, 7.5), 5.5, 5.5);
      path.moveTo(7, 4.5);
      path.lineTo(7, 7.5);
      path.lineTo(9, 8.8);
      path.moveTo(10, 13);
      path.lineTo(11.6, 14.6);
      path.lineTo(15, 11);
      break;
    case ControlSymbol::envelopeFill: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
      QPainterPath flap;
      flap.moveTo(2.5, 4.5);
      flap.lineTo(8, 9);
      flap.lineTo(13.5, 4.5);
      clearHoles(painter, flap);
      return pixmap;
    }
    case ControlSymbol::pencil:
      // A pencil leaning right, its point at the bottom left.
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path.moveTo(2.5, 13.5);
      path.lineTo(3.4, 10.4);
      path.lineTo(10.9, 2.9);
      path.lineTo(13.1, 5.1);
      path.lineTo(5.6, 12.6);
      path.closeSubpath();
      break;
    case ControlSymbol::trayFullFill: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      // Two sheets above a tray whose front dips in the middle.
      painter.drawRoundedRect(QRectF(3.5, 2, 9, 1.6), 0.6, 0.6);
      painter.drawRoundedRect(QRectF(3, 4.8, 10, 1.6), 0.6, 0.6);
      path.moveTo(1.5, 8);
      path.lineTo(5.2, 8);
      path.lineTo(6.2, 10);
      path.lineTo(9.8, 10);
      path.lineTo(10.8, 8);
      path.lineTo(14.5, 8);
      path.lineTo(14.5, 13);
      path.quadTo(14.5, 14, 13.5, 14);
      path.lineTo(2.5, 14);
      path.quadTo(1.5, 14, 1.5, 13);
      path.closeSubpath();
      break;
    }
    case ControlSymbol::photoFill: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawRoundedRect(QRectF(1.5, 3, 13, 10), 2, 2);
      QPainterPath holes;
      holes.addEllipse(QPointF(5, 6.3), 1.1, 1.1);
      holes.moveTo(3.5, 11.5);
      holes.lineTo(7, 8);
      holes.lineTo(9, 10);
      holes.lineTo(10.5, 8.5);
      holes.lineTo(12.8, 11);
      clearHoles(painter, holes);
      return pixmap;
    }
    case ControlSymbol::smileFill: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawEllipse(QPointF(8, 8), 6.8, 6.8);
      QPainterPath holes;
      holes.addEllipse(QPointF(5.8, 6.3), 0.5, 0.9);
      holes.addEllipse(QPointF(10.2, 6.3), 0.5, 0.9);
      holes.moveTo(4.8, 9.4);
      holes.quadTo(8, 12.8, 11.2, 9.4);
      clearHoles(painter, holes);
      return pixmap;
    }
    case ControlSymbol::bubbleFill:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path = bubblePath(QRectF(1.5, 2.5, 13, 10), true);
      break;
    case ControlSymbol::twoBubblesFill:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path = bubblePath(QRectF(0.8, 1.5, 9.5, 7.5), true);
      painter.drawPath(path);
      // The second bubble sits in front of the first with a gap around it.
      clearHoles(painter, bubblePath(QRectF(6, 6.2, 9.2, 7.2), false));
      path = bubblePath(QRectF(6, 6.2, 9.2, 7.2), false);
      break;
    case ControlSymbol::checkmark:
      path.moveTo(3, 8.5);
      path.lineTo(6.5, 12);
      path.lineTo(13, 4.5);
      break;
    case ControlSymbol::checkmarkCircleFill: {
      fillDisc(painter, color);
      QPainterPath tick;
      tick.moveTo(4.8, 8.3);
      tick.lineTo(7, 10.5);
      tick.lineTo(11.2, 5.8);
      clearHoles(painter, tick);
      return pixmap;
    }
    case ControlSymbol::lockFill:
      path.moveTo(5.2, 7.5);
      path.lineTo(5.2, 5.2);
      path.arcTo(QRectF(5.2, 2.4, 5.6, 5.6), 180, -180);
      path.lineTo(10.8, 7.5);
      painter.drawPath(path);
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path = QPainterPath();
      path.addRoundedRect(QRectF(3.2, 7.2, 9.6, 7.3), 1.6, 1.6);
      break;
    case ControlSymbol::squareGridFill:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      for (const double x : {2.0, 8.8}) {
        for (const double y : {2.0, 8.8}) path.addRoundedRect(QRectF(x, y, 5.2, 5.2), 1.2, 1.2);
      }
      break;
    case ControlSymbol::playFill:
      painter.setBrush(color);
      path.moveTo(4.5, 3);
      path.lineTo(13, 8);
      path.lineTo(4.5, 13);
      path.closeSubpath();
      break;
    case ControlSymbol::arrowTurnBack:
      // Along the top to the right, round a half turn and back along the bottom, the
      // head at the top left where it started.
      path.moveTo(5, 4.5);
      path.lineTo(10, 4.5);
      path.arcTo(QRectF(6.5, 4.5, 7, 7), 90, -180);
      path.lineTo(4, 11.5);
      path.moveTo(7.5, 2);
      path.lineTo(5, 4.5);
      path.lineTo(7.5, 7);
      break;
    case ControlSymbol::compassFill: {
      // A disc with a needle from lower left to upper right cut out of it.
      fillDisc(painter, color);
      painter.setCompositionMode(QPainter::CompositionMode_Clear);
      QPainterPath needle;
      needle.moveTo(12, 4);
      needle.lineTo(9.2, 9.2);
      needle.lineTo(4, 12);
      needle.lineTo(6.8, 6.8);
      needle.closeSubpath();
      painter.drawPath(needle);
      return pixmap;
    }
    case ControlSymbol::dialMarks:
      // A dial ring with twelve marks inside it and a dot at the spindle.
      path.addEllipse(QPointF(8, 8), 6.8, 6.8);
      for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6;
        const double inner = i % 3 == 0 ? 3.6 : 4.6;
        path.moveTo(8 + inner * std::cos(angle), 8 + inner * std::sin(angle));
        path.lineTo(8 + 5.6 * std::cos(angle), 8 + 5.6 * std::sin(angle));
      }
      path.addEllipse(QPointF(8, 8), 0.6, 0.6);
      painter.setPen(QPen(color, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      break;
    case ControlSymbol::arrowClockwise:
      // Most of a circle, clockwise from the upper right round to the top, the head
      // there pointing on.
      path.arcMoveTo(QRectF(2.5, 2.5, 11, 11), 40);
      path.arcTo(QRectF(2.5, 2.5, 11, 11), 40, -300);
      path.moveTo(5.4, 0.6);
      path.lineTo(7.4, 2.6);
      path.lineTo(5.4, 4.6);
      break;
    case ControlSymbol::recordFill: {
      // A disc with a groove round its label.
      fillDisc(painter, color);
      QPainterPath groove;
      groove.addEllipse(QPointF(8, 8), 3.4, 3.4);
      clearHoles(painter, groove);
      return pixmap;
    }
    case ControlSymbol::appBadge:
      // An app's square with a badge on its upper right corner.
      path.addRoundedRect(QRectF(1.5, 3.5, 11, 11), 3, 3);
      painter.drawPath(path);
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path = QPainterPath();
      path.addEllipse(QPointF(12.5, 3.5), 3, 3);
      break;
    case ControlSymbol::appFill:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path.addRoundedRect(QRectF(2, 2, 12, 12), 3.2, 3.2);
      break;
    case ControlSymbol::paintbrushFill: {
      // A handle from the upper right down to a filled tip at the lower left.
      painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      path.moveTo(14, 2);
      path.lineTo(8.2, 7.8);
      painter.drawPath(path);
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path = QPainterPath();
      path.moveTo(9.6, 9.2);
      path.cubicTo(8.6, 12.6, 6.2, 14.4, 2, 14);
      path.cubicTo(2.6, 10.6, 4.2, 8.2, 6.8, 6.4);
      path.closeSubpath();
      break;
    }
    case ControlSymbol::sparkles:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path = sparklePath(QPointF(6.5, 9.5), 5.5);
      path.addPath(sparklePath(QPointF(12.5, 3.5), 3));
      break;
    case ControlSymbol::eyeglasses:
      // Two round lenses on a bridge, the temples reaching back from their outer sides.
      path.addEllipse(QPointF(4.5, 9.5), 3, 3);
      path.addEllipse(QPointF(11.5, 9.5), 3, 3);
      path.moveTo(7.3, 8.6);
      path.quadTo(8, 7.6, 8.7, 8.6);
      path.moveTo(1.5, 9.2);
      path.lineTo(1, 5.5);
      path.moveTo(14.5, 9.2);
      path.lineTo(15, 5.5);
      painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      break;
    case ControlSymbol::clockFill: {
      // A disc with its hands cut out of it.
      fillDisc(painter, color);
      QPainterPath hands;
      hands.moveTo(8, 4);
      hands.lineTo(8, 8);
      hands.lineTo(10.8, 9.8);
      clearHoles(painter, hands);
      return pixmap;
    }
    case ControlSymbol::sealFill:
      // A disc with a scalloped rim of twelve lobes.
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      path.addEllipse(QPointF(8, 8), 5.6, 5.6);
      for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6;
        path.addEllipse(QPointF(8 + 5.4 * std::cos(angle), 8 + 5.4 * std::sin(angle)), 1.6, 1.6);
      }
      path.setFillRule(Qt::WindingFill);
      break;
  }
  painter.drawPath(path);
  return pixmap;
}

}  // namespace kd
