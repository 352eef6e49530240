/*
 * Draws a push button as a capsule whose fill follows its state. The enter and leave events record
 * whether the pointer is over it and ask for a repaint; paintEvent() combines that flag with the
 * button's enabled and down states and paints everything itself.
 */
#include "live/ai/web/UsageConnectButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace kd {
namespace {

// Leaves room for the focus outline: half of its 2-pixel pen falls outside the path and would
// otherwise be cut at the widget's edge.
constexpr double kInset = 3;

QColor grey(double level) {
  return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level));
}

}  // namespace

UsageConnectButton::UsageConnectButton(QWidget* parent) : QPushButton(parent) {
  QFont semibold = font();
  semibold.setPointSizeF(14);
  semibold.setWeight(QFont::DemiBold);
  setFont(semibold);
}

QSize UsageConnectButton::sizeHint() const { return {QPushButton::sizeHint().width() + 12, 40}; }

void UsageConnectButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QPushButton::enterEvent(event);
}

void UsageConnectButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QPushButton::leaveEvent(event);
}

void UsageConnectButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF capsule = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
  // A disabled button is the faint fill and grey title of the desktop's quiet controls.
  const QColor fill = !isEnabled() ? QColor(0, 0, 0, 26) : isDown() ? grey(0.76) : hovered_ ? grey(0.88) : grey(0.97);
  const QColor title = isEnabled() ? grey(0.12) : QColor(0, 0, 0, 128);
  QPainterPath path;
  // At the hinted height of 40 the capsule is 34 high, so its ends are half circles of radius 17.
  path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  painter.fillPath(path, fill);
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawPath(path);
  }
  painter.setPen(title);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace kd
