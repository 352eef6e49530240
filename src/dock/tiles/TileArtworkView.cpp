/*
 * Draws a tile's picture centred in a panel and swaps in shader frames as they come. Painting
 * records the pixel width it filled, and the next refresh asks for a frame of that side, so the
 * size requested trails the size shown by one paint. startShader supplies the frame source.
 */
#include "dock/tiles/TileArtworkView.h"

#include "artwork/compositor/ImageMemos.h"

#include <QPainter>

#include <cmath>

namespace kd {

void TileArtworkView::setImage(const QImage& image) {
  // Copies of a QImage share a cache key, so this spots a repeated frame without comparing pixels.
  if (image.cacheKey() == image_.cacheKey()) return;
  image_ = image;
  ++imageChanges_;
}

void TileArtworkView::refresh(bool interacting, bool editor, const std::optional<QRectF>& pointerFrame) {
  if (!frames_) return;
  const QImage frame = frames_({.input = {},
                                .interacting = interacting,
                                .editor = editor,
                                .pointerFrame = pointerFrame.value_or(QRectF()),
                                .side = shownSide_});
  // A null frame leaves the last picture standing.
  if (!frame.isNull()) setImage(frame);
}

void TileArtworkView::paint(QPainter& painter, const QRectF& rect) {
  if (image_.isNull() || rect.isEmpty()) return;
  const QSizeF size = image_.deviceIndependentSize().scaled(rect.size(), Qt::KeepAspectRatio);
  const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // A large picture in a small panel is brought down smoothly first: drawn straight, fine
  // patterns (stripes, dots) would alias.
  const int pixels = static_cast<int>(std::ceil(target.width() * painter.device()->devicePixelRatioF()));
  // A 512-pixel square image in a 100x60 rect at ratio 2 gets a 60x60 target, so 120 is stored and
  // the image is scaled down first.
  shownSide_ = pixels;
  const bool square = image_.width() == image_.height();
  painter.drawImage(target, square && pixels > 0 && pixels < image_.width() ? scaledToSquare(image_, pixels) : image_);
  painter.restore();
}

std::optional<ShaderFrames> startShader(const Renderers& renderers, const LocalApp& app, const QImage& base, int side,
                                        double canvasScale) {
  const std::optional<IconShader>& shader = app.activeShader();
  if (!renderers.shaderPass || !shader) {
    // The lambda holds its own shared copy of the base, so repeated frames keep one cache key.
    return ShaderFrames([base](const ShaderFrameInput&) { return base; });
  }
  ShaderFrames frames = renderers.shaderPass(app, *shader, base, side, canvasScale);
  if (!frames) return std::nullopt;
  return frames;
}

}  // namespace kd
