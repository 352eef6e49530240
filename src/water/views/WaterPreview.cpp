/*
 * Renders the water scene on a timer and paints the stored result. A tick that passes the
 * visibility check reads the clock once, eases the slope, samples the level and keeps the finished
 * image in frame_. Painting only scales that image into a centred square, so a repaint never
 * advances the animation.
 */
#include "water/views/WaterPreview.h"

#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kd {

WaterPreview::WaterPreview(std::shared_ptr<WaterPreviewScene> scene, const platform::Clock& clock,
                           std::function<double()> roll, QWidget* parent)
    : QWidget(parent), scene_(std::move(scene)), clock_(clock), roll_(std::move(roll)), lastTime_(clock.mediaTime()) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  timer_.setInterval(1000 / 30);
  connect(&timer_, &QTimer::timeout, this, &WaterPreview::tick);
}

void WaterPreview::setScene(std::shared_ptr<WaterPreviewScene> scene) { scene_ = std::move(scene); }

void WaterPreview::setRamp(std::optional<WaterFillRamp> ramp) { ramp_ = ramp; }

void WaterPreview::tick() {
  const QWindow* window = this->window()->windowHandle();
  // Returning before lastTime_ moves means the first tick after a pause gets the whole gap as its
  // dt.
  if (!scene_ || !isVisible() || !window || !window->isExposed()) return;
  const double now = clock_.mediaTime();
  const double dt = now - lastTime_;
  lastTime_ = now;
  const double roll = scene_->followsTilt() && roll_ ? roll_() : 0;
  slope_ = easedSlope(slope_, roll, dt);
  const WaterFillRamp::Sample level =
      ramp_ ? ramp_->sample(now, scene_->fill()) : WaterFillRamp::Sample{scene_->fill(), 0};
  // The scene renders in device pixels: a 100 × 60 widget at ratio 2 asks for 120, and an empty
  // widget still asks for 1.
  const int side = std::max(1, static_cast<int>(std::lround(std::min(width(), height()) * devicePixelRatioF())));
  frame_ = scene_->frame(level, slope_, now, side);
  update();
}

void WaterPreview::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double side = std::min(width(), height());
  painter.drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), frame_);
}

void WaterPreview::showEvent(QShowEvent*) { timer_.start(); }

void WaterPreview::hideEvent(QHideEvent*) { timer_.stop(); }

}  // namespace kd
