#include "settings/views/VelmoraIconPreview.h"

#include <QPainter>
#include <QWindow>

namespace kd {

VelmoraIconPreview::VelmoraIconPreview(AppIconPreviewServices services, AppIconStyle style, int side, bool animates,
                                       QWidget* parent)
    : QWidget(parent), services_(services), style_(style), animates_(animates) {
  setFixedSize(side, side);
  setAccessibleName({});
  // One precise timer per preview, for 30 frames a second.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1000 / 30);
  connect(&timer_, &QTimer::timeout, this, [this] {
    const QWindow* window = this->window()->windowHandle();
    if (isVisible() && window && window->isExposed()) refresh();
  });
  motionChanges_ = services_.motion.onChange([this] { restart(); });
  restart();
}

void VelmoraIconPreview::setStyle(AppIconStyle style) {
  if (style == style_) return;
  style_ = style;
  restart();
}

void VelmoraIconPreview::setAnimates(bool animates) {
  if (animates == animates_) return;
  animates_ = animates;
  restart();
}

void VelmoraIconPreview::restart() {
  if (animates_ && moves(style_) && !services_.motion.reduceMotion()) {
    refresh();
    timer_.start();
    return;
  }
  timer_.stop();
  picture_ = services_.pictures.image(style_);
  update();
}

void VelmoraIconPreview::refresh() {
  const QImage frame = services_.pictures.movingFrame(style_, services_.clock.mediaTime());
  if (!picture_.isNull() && frame.cacheKey() == picture_.cacheKey()) return;
  picture_ = frame;
  update();
}

void VelmoraIconPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawImage(rect(), picture_);
}

}  // namespace kd
