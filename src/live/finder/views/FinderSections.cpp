/*
 * Gives each tab of the pane its text and its symbol. The tooltip and the lookup by label both go
 * through sectionLabel(), so a changed label carries over to them by itself. The symbols are drawn
 * with QPainter in 24-unit coordinates and scaled to the requested side, so their numbers don't
 * depend on the final size.
 */
#include "live/finder/views/FinderSections.h"

#include <QPainter>
#include <QPainterPath>

namespace kd {

QString sectionLabel(FinderSection section) {
  switch (section) {
    case FinderSection::face:
      return QStringLiteral("Face");
    case FinderSection::eyes:
      return QStringLiteral("Eyes");
    case FinderSection::nose:
      return QStringLiteral("Nose");
    case FinderSection::mouth:
      return QStringLiteral("Mouth");
    case FinderSection::motion:
      return QStringLiteral("Motion");
    case FinderSection::style:
      return QStringLiteral("Style");
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers that check
  // enum switches can point out a section without a label.
  return {};
}

QString sectionToolTip(FinderSection section) { return "Edit " + sectionLabel(section).toLower(); }

std::optional<FinderSection> sectionWithLabel(const QString& label) {
  // The first match wins, so two sections must not share a label.
  for (const FinderSection section : kFinderSections) {
    if (sectionLabel(section) == label) return section;
  }
  return std::nullopt;
}

QPixmap sectionSymbol(FinderSection section, const QColor& color, int side, qreal devicePixelRatio) {
  // The pixmap has physical pixels, 40 by 40 for side 20 at ratio 2. Setting the ratio on it lets
  // the painter below still work in units of side.
  QPixmap pixmap(QSize(side, side) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's content is undefined, so it is cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn in a 24-unit square.
  painter.scale(side / 24.0, side / 24.0);
  // The width scales with the drawing: 1.8 units come to 1.5 pixels at side 20.
  QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  switch (section) {
    case FinderSection::face:
      painter.drawEllipse(QPointF(12, 12), 9, 9);
      painter.setBrush(color);
      painter.drawEllipse(QPointF(9, 10), 1, 1.4);
      painter.drawEllipse(QPointF(15, 10), 1, 1.4);
      painter.setBrush(Qt::NoBrush);
      // Qt takes angles in sixteenths of a degree, counterclockwise from three o'clock. Starting
      // at -20 and turning by -140 therefore runs along the lower side to -160, which makes the
      // smile.
      painter.drawArc(QRectF(7.5, 9, 9, 7), -20 * 16, -140 * 16);
      break;
    case FinderSection::eyes:
      painter.drawEllipse(QRectF(3, 7, 8, 10));
      painter.drawEllipse(QRectF(13, 7, 8, 10));
      painter.setBrush(color);
      painter.drawEllipse(QPointF(8.5, 12.5), 1.8, 2.2);
      painter.drawEllipse(QPointF(18.5, 12.5), 1.8, 2.2);
      break;
    case FinderSection::nose:
      path.moveTo(12, 3);
      path.cubicTo(11, 9, 8, 14, 7, 17);
      path.cubicTo(8, 20, 12, 20, 15, 18.5);
      painter.drawPath(path);
      break;
    case FinderSection::mouth:
      path.moveTo(4, 10);
      path.cubicTo(8, 8, 16, 8, 20, 10);
      path.cubicTo(17, 18, 7, 18, 4, 10);
      painter.drawPath(path);
      painter.drawLine(QPointF(6, 11), QPointF(18, 11));
      break;
    case FinderSection::motion:
      path.moveTo(11, 5);
      path.lineTo(20, 14);
      path.lineTo(15.5, 14.5);
      path.lineTo(18, 20);
      path.lineTo(16, 21);
      path.lineTo(13.5, 15.5);
      path.lineTo(11, 18.5);
      // Draws the last edge, from 11, 18.5 back up to the tip at 11, 5.
      path.closeSubpath();
      painter.drawPath(path);
      painter.drawLine(QPointF(3, 8), QPointF(7, 8));
      painter.drawLine(QPointF(2, 12), QPointF(7, 12));
      painter.drawLine(QPointF(3, 16), QPointF(7, 16));
      break;
    case FinderSection::style:
      path.moveTo(12, 3);
      path.cubicTo(4, 3, 2, 10, 3, 14);
      path.cubicTo(4, 20, 10, 21, 12, 21);
      path.cubicTo(14, 21, 14, 18, 13, 17);
      path.cubicTo(12, 15, 14, 14, 16, 14);
      path.cubicTo(20, 14, 21, 12, 21, 10);
      path.cubicTo(21, 6, 17, 3, 12, 3);
      painter.drawPath(path);
      // Set after the outline is drawn; a brush set earlier would fill the whole palette and hide
      // the dots.
      painter.setBrush(color);
      for (const QPointF dot : {QPointF(8, 8), QPointF(13, 7), QPointF(17, 10), QPointF(7, 13)}) {
        painter.drawEllipse(dot, 1.4, 1.4);
      }
      break;
  }
  return pixmap;
}

}  // namespace kd
