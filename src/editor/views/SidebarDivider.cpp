/*
 * Turns mouse drags and arrow keys into signals and never changes a width itself. The owner must
 * report each new width through setShownWidth, because the next press takes its starting width
 * from there.
 */
#include "editor/views/SidebarDivider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kd {

SidebarDivider::SidebarDivider(QWidget* parent) : QWidget(parent) {
  setFixedWidth(9);
  setCursor(Qt::SizeHorCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName("Sidebar width");
}

void SidebarDivider::setShownWidth(double width) {
  width_ = width;
  // Drops the fraction, so 239.8 is read out as "239 points".
  setAccessibleDescription(QString("%1 points").arg(static_cast<long long>(std::trunc(width))));
}

void SidebarDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor line = palette().color(QPalette::WindowText);
  line.setAlphaF(0.12f);
  // With the fixed width of 9 the line starts at 4, filling exactly the middle pixel column.
  painter.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), line);
}

// Window coordinates, so the handle moving under the pointer does not feed back.
void SidebarDivider::mousePressEvent(QMouseEvent* event) {
  startX_ = event->scenePosition().x();
  startWidth_ = width_;
  event->accept();
}

void SidebarDivider::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  emit dragged(startWidth_, startX_, event->scenePosition().x());
}

void SidebarDivider::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up) {
    emit stepped(true);
  } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down) {
    emit stepped(false);
  } else {
    // Other keys go to the base class, which ignores them so that the parent can handle them.
    QWidget::keyPressEvent(event);
  }
}

}  // namespace kd
