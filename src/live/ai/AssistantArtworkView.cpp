/*
 * Draws either a held image or the cell of a playing strip that belongs to the current clock time.
 * A playing strip wins over the image, so setImage shows nothing new until playing ends.
 */
#include "live/ai/AssistantArtworkView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

QImage stripCell(const ThinkingStrip& strip, double time) {
  if (strip.frameCount <= 0 || strip.side <= 0 || strip.image.isNull()) return {};
  // The fraction of the period that has passed, from 0 up to 1. Halfway through a strip of 12
  // frames in 4 columns, k is 6, which is column 2 of row 1. The clamp covers a phase that rounds
  // up to 1.
  const double phase = time / kStripPeriod - std::floor(time / kStripPeriod);
  const int k = std::clamp(static_cast<int>(phase * strip.frameCount), 0, strip.frameCount - 1);
  const int columns = std::max(strip.columns, 1);
  return strip.image.copy((k % columns) * strip.side, (k / columns) * strip.side, strip.side, strip.side);
}

void AssistantArtworkView::paint(QPainter& painter, const QRectF& rect) {
  const QImage shown = currentImage();
  if (shown.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Scaled proportionally to fit, centred.
  const QSizeF size = QSizeF(shown.size()).scaled(rect.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), shown);
  painter.restore();
}

bool AssistantArtworkView::setImage(const QImage& image) {
  // Equal keys mean the same pixel data, so false tells the caller that nothing changed.
  if (image.cacheKey() == image_.cacheKey()) return false;
  image_ = image;
  return true;
}

void AssistantArtworkView::play(std::shared_ptr<const ThinkingStrip> strip) { playing_ = std::move(strip); }

void AssistantArtworkView::showFirstFrame(const ThinkingStrip& strip, std::uint64_t opening) {
  playing_.reset();
  image_ = stripCell(strip, clock_.mediaTime());
  openingShown_ = opening;
}

QImage AssistantArtworkView::currentImage() const {
  return playing_ ? stripCell(*playing_, clock_.mediaTime()) : image_;
}

}  // namespace kd
