/*
 * Draws an image scaled to a fixed square and emits the position of left clicks on it.
 */
#include "artwork/controls/SamplingImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace kd {

SamplingImage::SamplingImage(int side, QWidget* parent) : QWidget(parent) {
  setFixedSize(side, side);
  setCursor(Qt::CrossCursor);
}

void SamplingImage::setImage(const QImage& image) {
  image_ = image;
  update();
}

void SamplingImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), image_);
}

void SamplingImage::mouseReleaseEvent(QMouseEvent* event) {
  // A release reaches the widget that took the press even when the pointer has left it, so
  // positions outside are dropped.
  if (event->button() == Qt::LeftButton && QRectF(rect()).contains(event->position())) emit clicked(event->position());
  QWidget::mouseReleaseEvent(event);
}

}  // namespace kd
