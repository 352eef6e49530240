/*
 * Paints a disc of fixed diameter with a ring just inside its edge, the ring's width and palette
 * colour following the selected flag. A click does not change that flag here; whoever handles it
 * calls setSelected().
 */
#include "artwork/controls/CircleSwatch.h"

#include <QPainter>

namespace kd {

CircleSwatch::CircleSwatch(int diameter, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), diameter_(diameter), color_(color) {
  // The widget is exactly as large as the circle, so painting can work from diameter_ alone.
  setFixedSize(diameter, diameter);
  setCursor(Qt::PointingHandCursor);
}

void CircleSwatch::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

void CircleSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(0, 0, diameter_, diameter_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_);
  painter.drawEllipse(circle);
  // A border inside the edge: a pen of width w centred w / 2 inside the circle.
  const double width = selected_ ? 2 : 1;
  painter.setPen(QPen(palette().color(selected_ ? QPalette::Highlight : QPalette::PlaceholderText), width));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

}  // namespace kd
