#include "dock/tiles/TileDecorationView.h"

#include "artwork/compositor/ImageMemos.h"

#include <QPainter>

#include <cmath>

namespace kd {

namespace {

// The canvas before the first paint tells the side the decorations are shown at.
constexpr int kDecorationSide = 256;

QImage clearCanvas(int side) {
  QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  return canvas;
}

}  // namespace

TileDecorationView::TileDecorationView(const Renderers& renderers, const LocalApp& app, const QImage& base)
    : renderers_(renderers), base_(base) {
  setArtwork(app);
}

void TileDecorationView::setArtwork(const LocalApp& app, const std::optional<QImage>& base) {
  if (base) base_ = *base;
  decorations_ = app.activeDressUp().value_or(DressUp());
  frames_ = {};
  if (decorations_.canAnimate() && renderers_.decorationOverlay) {
    frames_ = renderers_.decorationOverlay(app, decorations_, base_, canvasSide());
  }
  canvas_ = clearCanvas(canvasSide());
  if (frames_) {
    image_ = frames_({.shaded = canvas_, .screenFrame = {}, .switcherSelected = std::nullopt});
  } else {
    image_ = renderers_.decorationStill
                 ? renderers_.decorationStill(app, decorations_, clearCanvas(canvasSide()), base_, 1)
                 : QImage();
  }
  needsDisplay_ = true;
}

bool TileDecorationView::refresh(const QRectF& screenFrame, std::optional<bool> switcherSelected) {
  if (!frames_) return false;
  // The same canvas every time, so the renderer can hand back its last picture when
  // nothing moved; a new one only when the side shown changed.
  if (canvas_.width() != canvasSide()) canvas_ = clearCanvas(canvasSide());
  QImage next = frames_({.shaded = canvas_, .screenFrame = screenFrame, .switcherSelected = switcherSelected});
  if (next.cacheKey() == image_.cacheKey() && !next.isNull()) return false;
  image_ = std::move(next);
  needsDisplay_ = true;
  return true;
}

void TileDecorationView::paint(QPainter& painter, const QRectF& rect) {
  if (image_.isNull() || rect.isEmpty()) return;
  const int pixels = static_cast<int>(std::ceil(rect.width() * painter.device()->devicePixelRatioF()));
  shownSide_ = pixels;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // A picture made before the side was known is brought down smoothly once, as the
  // artwork under it is, rather than aliasing on every paint.
  const bool larger = image_.width() == image_.height() && pixels > 0 && pixels < image_.width();
  painter.drawImage(rect, larger ? scaledToSquare(image_, pixels) : image_);
  painter.restore();
}

QImage TileDecorationView::over(const QImage& base, int side) {
  QImage composite(side, side, QImage::Format_ARGB32_Premultiplied);
  composite.fill(Qt::transparent);
  {
    QPainter painter(&composite);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(0, 0, side, side);
    painter.drawImage(whole, base);
    paint(painter, whole);
  }
  needsDisplay_ = false;
  return composite;
}

int TileDecorationView::canvasSide() const { return shownSide_ > 0 ? shownSide_ : kDecorationSide; }

}  // namespace kd
