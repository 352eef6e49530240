/*
 * Turns tints into brushes and lays them on painters, bitmaps and badge plates. brush() chooses
 * between solid and gradient for both fills, and so for ink() as well. applying() and blended
 * plates first draw the colour on a bitmap of its own and combine it through blendOnto(), while
 * normal plates go straight to the painter.
 */
#include "artwork/compositor/PaintDrawing.h"

#include "artwork/compositor/BlendModes.h"
#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PixelRows.h"

#include <QLinearGradient>

namespace kd {

namespace {

// Replaces the colour's own alpha instead of scaling it; an opacity of 1.2 is clamped to 1.
QColor withAlpha(QColor colour, double opacity) {
  colour.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  return colour;
}

}  // namespace

QBrush brush(const AnimationTint& tint, const QRectF& rect, double opacity) {
  if (!tint.end) return withAlpha(tint.color(), opacity);
  const auto [start, end] = points(tint.direction(), rect);
  QLinearGradient gradient(start, end);
  gradient.setColorAt(0, withAlpha(tint.color(), opacity));
  gradient.setColorAt(1, withAlpha(tint.end->color(), opacity));
  gradient.setSpread(QGradient::PadSpread);
  return gradient;
}

void fill(const AnimationTint& tint, QPainter& painter, const QRectF& rect, double opacity) {
  painter.fillRect(rect, brush(tint, rect, opacity));
}

QImage ink(const AnimationTint& tint, QSize size, double opacity) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // Gradient points are y-up while bitmap rows run downwards; without the flip a diagonal would
  // start at the bottom-left pixel.
  painter.setWorldTransform(yUpTransform(QSizeF(size), QSizeF(size)));
  fill(tint, painter, QRectF(QPointF(0, 0), QSizeF(size)), opacity);
  return image;
}

QImage applying(ArtworkBlend blend, const QImage& image, const AnimationTint& rgb, double opacity) {
  if (image.isNull()) return image;
  const QRect extent(0, 0, kTintRasterSide, kTintRasterSide);
  QImage base(extent.size(), QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::transparent);
  QImage backdrop(extent.size(), QImage::Format_ARGB32_Premultiplied);
  // Opaque, so a pixel of 0x80808080 becomes 0xff808080 here; sourceIn() then scales by the
  // artwork's alpha, which gives 0x80404040 if the paint adds nothing.
  backdrop.fill(Qt::black);
  {
    QPainter painter(&base);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(extent), image);
  }
  {
    // Transparent parts of the artwork become black.
    QPainter painter(&backdrop);
    painter.drawImage(0, 0, base);
  }
  blendOnto(backdrop, ink(rgb, extent.size(), opacity), blend);
  sourceIn(backdrop, base);
  backdrop.setDevicePixelRatio(kTintRasterSide / IconCanvas::units);
  return backdrop;
}

ArtworkBlend mode(const BadgeBackground& plate) {
  const ArtworkBlend blend = plate.blend.value_or(ArtworkBlend::normal);
  return blend == ArtworkBlend::linearBurn ? ArtworkBlend::plusDarker : blend;
}

void fill(const BadgeBackground& plate, QPainter& painter, const QPainterPath& path) {
  const QRectF bounds = path.boundingRect();
  const QBrush paint = brush(plate.tint, bounds, plate.opacity);
  const ArtworkBlend blend = mode(plate);
  if (blend == ArtworkBlend::normal) {
    painter.fillPath(path, paint);
    return;
  }
  // Blends that the painter lacks: draw the plate on its own layer and blend it on.
  auto* target = dynamic_cast<QImage*>(painter.device());
  Q_ASSERT(target && isPremultipliedArgb(*target));
  const QTransform toPixels = painter.deviceTransform();
  // Rounded outwards so that partly covered edge pixels stay in, then cut to the image.
  const QRect area = toPixels.mapRect(bounds).toAlignedRect() & target->rect();
  if (area.isEmpty()) return;
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter layerPainter(&layer);
    layerPainter.setRenderHints(painter.renderHints());
    // Maps to device pixels first, then shifts: with the area at (32, 32), device pixel (40, 50)
    // lands on (8, 18) of the layer.
    layerPainter.setWorldTransform(toPixels * QTransform::fromTranslate(-area.x(), -area.y()));
    layerPainter.fillPath(path, paint);
  }
  blendOnto(*target, layer, blend, area.topLeft());
}

}  // namespace kd
