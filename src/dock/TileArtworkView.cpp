/*
 * Holds the picture of a tile and draws it, taking new pictures from a frame source that refresh()
 * asks. startShader() builds such a source from a base image, either a constant one or one that
 * runs the app's shader.
 */
#include "dock/TileArtworkView.h"

#include <QPainter>

namespace kd {

void TileArtworkView::setImage(const QImage& image) {
  // Images that share pixels have the same cache key, so setting the same picture again does not
  // count as a change.
  if (image.cacheKey() == image_.cacheKey()) return;
  image_ = image;
  ++imageChanges_;
}

void TileArtworkView::refresh(bool interacting, bool editor, const std::optional<QRectF>& pointerFrame) {
  if (!frames_) return;
  const QImage frame = frames_(
      {.input = {}, .interacting = interacting, .editor = editor, .pointerFrame = pointerFrame.value_or(QRectF())});
  // A null frame leaves the last picture in place.
  if (!frame.isNull()) setImage(frame);
}

void TileArtworkView::paint(QPainter& painter, const QRectF& rect) {
  if (image_.isNull() || rect.isEmpty()) return;
  const QSizeF size = image_.deviceIndependentSize().scaled(rect.size(), Qt::KeepAspectRatio);
  // Centred with its proportions kept: a 100 × 50 image in a 64 × 64 rect becomes 64 × 32, with 16
  // free above and below.
  const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
  painter.restore();
}

std::optional<ShaderFrames> startShader(const Renderers& renderers, const LocalApp& app, const QImage& base, int side) {
  const std::optional<IconShader>& shader = app.activeShader();
  if (!renderers.shaderPass || !shader) {
    return ShaderFrames([base](const ShaderFrameInput&) { return base; });
  }
  ShaderFrames frames = renderers.shaderPass(app, *shader, base, side);
  // A shader that cannot start gives no source at all, unlike an app without one, which gets the
  // base image.
  if (!frames) return std::nullopt;
  // The scene takes its picture with the first frame and keeps it.
  return ShaderFrames([frames = std::move(frames), base, first = true](const ShaderFrameInput& input) mutable {
    ShaderFrameInput given = input;
    if (first) given.input = base;
    first = false;
    return frames(given);
  });
}

}  // namespace kd
