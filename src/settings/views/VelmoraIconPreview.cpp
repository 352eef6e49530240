/*
 * Shows an icon picture that is either a still or a run of frames pulled by a timer. Changes of
 * style, animation permission, motion preference and visibility all go through restart, which
 * picks one of the two modes. In the moving mode refresh fetches a frame for the current media
 * time and repaints only if it differs. Saturation is applied while painting, so the stored
 * picture keeps its full colour.
 */
#include "settings/views/VelmoraIconPreview.h"

#include "settings/VelmoraIcon.h"

#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

// `image` with each pixel's colour moved towards its luma by 1 − `saturation`.
QImage saturated(const QImage& image, double saturation) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const QRgb pixel = row[x];
      // The three weights add up to 1, so greys stay as they are. Opaque red (255, 0, 0) has a
      // luma of about 54: a saturation of 0.5 gives (155, 27, 27), and 0 gives (54, 54, 54).
      // Between 0 and 1 a channel stays between the luma and its old value, hence never above the
      // alpha, as premultiplied pixels require.
      const double luma = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
      const auto channel = [&](int value) { return qRound(luma + saturation * (value - luma)); };
      row[x] = qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)), qAlpha(pixel));
    }
  }
  return result;
}

}  // namespace

VelmoraIconPreview::VelmoraIconPreview(AppIconPreviewServices services, AppIconStyle style, int side, bool animates,
                                       QWidget* parent)
    : QWidget(parent), services_(services), style_(style), animates_(animates) {
  setFixedSize(side, side);
  setAccessibleName({});
  // One precise timer per preview, for 30 frames a second.
  timer_.setTimerType(Qt::PreciseTimer);
  // Integer division gives 33 ms.
  timer_.setInterval(1000 / 30);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // The handle is null until the window has a native counterpart, so it is tested before use.
    const QWindow* window = this->window()->windowHandle();
    if (isVisible() && window && window->isExposed()) refresh();
  });
  motionChanges_ = services_.motion.onChange([this] { restart(); });
  restart();
}

VelmoraIconPreview::VelmoraIconPreview(AppIconPreviewServices services, const UserDefaults& defaults,
                                       const AppIconRewards& rewards, int side, bool animates, QWidget* parent)
    : VelmoraIconPreview(services, selectedAppIconStyle(defaults, rewards), side, animates, parent) {
  onAppIconChoiceChange(defaults, rewards, this,
                        [this, &defaults, &rewards] { setStyle(selectedAppIconStyle(defaults, rewards)); });
}

void VelmoraIconPreview::setStyle(AppIconStyle style) {
  // An unchanged style returns early, so repeated notices of the same choice cause no new picture
  // or repaint.
  if (style == style_) return;
  style_ = style;
  restart();
}

void VelmoraIconPreview::setAnimates(bool animates) {
  if (animates == animates_) return;
  animates_ = animates;
  restart();
}

void VelmoraIconPreview::setSaturation(double saturation) {
  if (saturation == saturation_) return;
  saturation_ = saturation;
  update();
}

void VelmoraIconPreview::restart() {
  if (animates_ && moves(style_) && !services_.motion.reduceMotion()) {
    // A hidden preview neither ticks nor makes its frames' renderer; showing it starts them.
    if (!isVisible()) return;
    refresh();
    timer_.start();
    return;
  }
  timer_.stop();
  picture_ = services_.pictures.image(style_);
  update();
}

void VelmoraIconPreview::refresh() {
  // Rendered at the pixels the preview covers, not scaled down from the full icon.
  const int side = static_cast<int>(std::ceil(std::max(width(), height()) * devicePixelRatioF()));
  const QImage frame = services_.pictures.movingFrame(style_, services_.clock.mediaTime(), side);
  // Equal cache keys mean the same image data, which spares a pixel comparison and a needless
  // repaint.
  if (!picture_.isNull() && frame.cacheKey() == picture_.cacheKey()) return;
  picture_ = frame;
  update();
}

void VelmoraIconPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The widget already counts as visible here, so restart gets past its hidden check.
  restart();
}

void VelmoraIconPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

void VelmoraIconPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  // The adjusted copy is made anew on each paint, and only for a saturation below 1.
  painter.drawImage(rect(), saturation_ < 1 ? saturated(picture_, saturation_) : picture_);
}

}  // namespace kd
