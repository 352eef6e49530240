/*
 * Shows a thumbnail obtained lazily through a callback. Being shown, or getting a new key while
 * visible, leads to computeIfStale(), which compares the key with the last one computed and asks
 * the source if they differ. Painting just reads the stored thumbnail and falls back to an outline
 * when there is none.
 */
#include "artwork/controls/OriginalArtworkGlyph.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace kd {

OriginalArtworkGlyph::OriginalArtworkGlyph(QString key, Source source, QWidget* parent)
    : QWidget(parent), key_(std::move(key)), source_(std::move(source)) {}

void OriginalArtworkGlyph::setKey(const QString& key) {
  if (key == key_) return;
  key_ = key;
  thumbnail_.reset();
  if (isVisible()) computeIfStale();
  update();
}

void OriginalArtworkGlyph::showEvent(QShowEvent*) { computeIfStale(); }

void OriginalArtworkGlyph::computeIfStale() {
  if (computedKey_ == key_) return;
  // Recorded before the source is asked and whatever it returns, so a source without an image is
  // not asked again at each show.
  computedKey_ = key_;
  const std::optional<QImage> image = source_ ? source_() : std::nullopt;
  if (image && !image->isNull()) {
    thumbnail_ = trimmedThumbnail(*image);
  } else {
    thumbnail_.reset();
  }
  update();
}

QImage OriginalArtworkGlyph::trimmedThumbnail(const QImage& image) {
  if (image.isNull()) return image;
  constexpr int kSide = 64;
  constexpr int kVisibleAlpha = 47;
  QImage canvas(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the canvas pixels are read.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The longer side becomes 64: a 512 by 256 image scales by 0.125 to 64 by 32 and sits 16
    // pixels from the top. Small images are enlarged the same way.
    const double scale = double(kSide) / std::max(image.width(), image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    painter.drawImage(QRectF(QPointF((kSide - size.width()) / 2, (kSide - size.height()) / 2), size), image);
  }
  // The bounds start inside out, so the first visible pixel sets all four, and `right` stays -1 if
  // none is found.
  int left = kSide;
  int top = kSide;
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < kSide; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < kSide; ++x) {
      if (qAlpha(row[x]) <= kVisibleAlpha) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return image;
  // Both bounds are inclusive, hence the + 1: columns 16 to 47 are 32 wide.
  return canvas.copy(left, top, right - left + 1, bottom - top + 1);
}

void OriginalArtworkGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (thumbnail_ && !thumbnail_->isNull()) {
    const QSizeF fitted = QSizeF(thumbnail_->size()).scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                      *thumbnail_);
    return;
  }
  // The stand-in app symbol: an outlined rounded square filling the frame.
  const double side = std::min(width(), height()) - 2;
  // The square is 2 smaller than the frame, leaving 1 on each side for the 0.75 by which the pen
  // reaches outside its path.
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side), side * 0.22, side * 0.22);
}

}  // namespace kd
