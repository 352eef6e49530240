#include "dock/tiles/TileDecorationView.h"

#include <QPainter>

namespace kd {

namespace {

constexpr int kSide = 256;

QImage clearCanvas() {
  QImage canvas(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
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
    frames_ = renderers_.decorationOverlay(app, decorations_, base_, kSide);
  }
  canvas_ = clearCanvas();
  if (frames_) {
    image_ = frames_({.shaded = canvas_, .screenFrame = {}, .switcherSelected = std::nullopt});
  } else {
    image_ =
        renderers_.decorationStill ? renderers_.decorationStill(app, decorations_, clearCanvas(), base_, 1) : QImage();
  }
  needsDisplay_ = true;
}

bool TileDecorationView::refresh(const QRectF& screenFrame, std::optional<bool> switcherSelected) {
  if (!frames_) return false;
  // The same canvas every time, so the renderer can hand back its last picture when
  // nothing moved.
  if (canvas_.isNull()) canvas_ = clearCanvas();
  QImage next = frames_({.shaded = canvas_, .screenFrame = screenFrame, .switcherSelected = switcherSelected});
  if (next.cacheKey() == image_.cacheKey() && !next.isNull()) return false;
  image_ = std::move(next);
  needsDisplay_ = true;
  return true;
}

void TileDecorationView::paint(QPainter& painter, const QRectF& rect) {
  if (image_.isNull() || rect.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, image_);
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

}  // namespace kd
