/*
 * Draws either a plain image or, when one is set, a strip, which takes precedence and is sampled
 * at the clock's time on each paint. The tile changes what is held, and paint asks currentImage
 * for the picture of that moment.
 */
#include "live/ai/dock/AssistantPanelArtwork.h"

#include "platform/MainThread.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

void AssistantPanelArtwork::paint(QPainter& painter, const QRectF& rect) {
  KD_ASSERT_MAIN_THREAD();
  const QImage shown = currentImage();
  if (shown.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Scaled proportionally to fit, centred.
  const QSizeF size = QSizeF(shown.size()).scaled(rect.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), shown);
  painter.restore();
}

bool AssistantPanelArtwork::setImage(const QImage& image) {
  KD_ASSERT_MAIN_THREAD();
  // Compares identity, not pixels: a copy sharing its data gives false, while an equal image built
  // separately gives true.
  if (image.cacheKey() == image_.cacheKey()) return false;
  image_ = image;
  return true;
}

void AssistantPanelArtwork::play(std::shared_ptr<const ThinkingStrip> strip) { playing_ = std::move(strip); }

void AssistantPanelArtwork::showFirstFrame(const ThinkingStrip& strip, std::uint64_t opening) {
  KD_ASSERT_MAIN_THREAD();
  playing_.reset();
  image_ = strip.liveFrame(clock_.mediaTime());
  openingShown_ = opening;
}

QImage AssistantPanelArtwork::currentImage() const {
  return playing_ ? playing_->liveFrame(clock_.mediaTime()) : image_;
}

}  // namespace kd
