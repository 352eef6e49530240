/*
 * Splits showing a style into two steps: setStyle records the wanted style and queues one draw,
 * and draw renders it later and keeps the image that paintEvent centres in the widget.
 */
#include "editor/views/PresetSample.h"

#include <QPainter>
#include <QTimer>

namespace kd {

PresetSample::PresetSample(bool water, std::function<QImage(const Style&)> render, QWidget* parent)
    : QWidget(parent), water_(water), render_(std::move(render)) {}

Style PresetSample::sampledStyle(Style style, bool water) {
  style.hidePercentage = true;
  style.waterEnabled = water;
  return style;
}

void PresetSample::setStyle(const Style& style) {
  Style sampled = sampledStyle(style, water_);
  if ((wanted_ ? wanted_ : drawn_) == sampled) return;
  wanted_ = std::move(sampled);
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] { draw(); });
}

void PresetSample::draw() {
  scheduled_ = false;
  if (!wanted_) return;
  // A moved-from optional still holds a value, so wanted_ has to be reset by hand. drawn_ is kept
  // even when the render gives a null image, so setting the same style again does not retry it.
  drawn_ = std::move(wanted_);
  wanted_.reset();
  if (QImage picture = render_(*drawn_); !picture.isNull()) {
    image_ = std::move(picture);
    update();
  }
}

void PresetSample::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter.drawImage(target, image_);
}

}  // namespace kd
