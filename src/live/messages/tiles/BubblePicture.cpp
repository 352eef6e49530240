/*
 * Paints the bubble in one of two ways. Without a finish app, draw() lets drawBubble() clear the
 * dirty area and paint straight onto the caller's painter; with one, a whole picture is made
 * first, passed through the finish and laid over the cleared area. drawBubble() tries the native
 * hop, then an arrival frame, then the still artwork with its dots, and stops at the first that
 * applies. The still artwork is cached by style and serves both ways.
 */
#include "live/messages/tiles/BubblePicture.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace kd {
namespace {

// The finish is asked for at least this many pixels a side.
constexpr int kFinishMinimumSide = 256;
// The plate strip left of the bubble that paints over its resting place.
constexpr double kStripLeft = 0.16, kStripRight = 0.172;

// The scale from the painter's units to device pixels.
double deviceScale(const QPainter& painter) {
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  // A zero m11, as after a quarter turn, counts as 1, so drawBubble() can divide by the result.
  const double transform = std::abs(painter.transform().m11());
  return ratio * (transform > 0 ? transform : 1);
}

}  // namespace

BubblePicture::BubblePicture(const Renderers& renderers)
    : bubbles_(renderers.live.messagesBubbles), finish_(renderers) {}

// Without a renderer the image is null, which QPainter draws as nothing.
QImage BubblePicture::artwork(const BubbleStyle& look) const { return bubbles_ ? bubbles_(look, 0, 0) : QImage(); }

const QImage& BubblePicture::still() {
  // The cached style starts out empty, so the first call renders even for a default style.
  if (cachedStyle_ != style) {
    cachedStyle_ = style;
    cachedImage_ = artwork(style);
  }
  return cachedImage_;
}

QPainterPath BubblePicture::bubbleRegion(const QRectF& bounds, double offset) {
  const double w = bounds.width(), h = bounds.height();
  // The fractions measure from the bottom; Qt's rectangles from the top.
  const auto fromBottom = [&](double x, double y, double width, double height) {
    // Over a square of 100, the body's y 0.225 and height 0.571 put its top at 100 - 79.6 = 20.4
    // and its foot at 77.5; a positive offset moves both up.
    return QRectF(bounds.left() + x * w, bounds.bottom() - (y + height) * h - offset, width * w, height * h);
  };
  QPainterPath region;
  region.addEllipse(fromBottom(0.169, 0.225, 0.662, 0.571));  // the body
  region.addEllipse(fromBottom(0.178, 0.214, 0.300, 0.245));  // the tail at the lower left
  // Winding fill joins the two ellipses; the default odd-even fill would leave a hole where they
  // overlap.
  region.setFillRule(Qt::WindingFill);
  return region;
}

void BubblePicture::draw(QPainter& painter, const QRectF& bounds, const QRectF& dirty, const QRectF& screenArea) {
  wasFinished_ = finishApp.has_value();
  if (!finishApp || bounds.width() <= 0) {
    drawBubble(painter, bounds, dirty);
    return;
  }
  QImage picture;
  if (typing || nativeLift != 0 || !arrivalFrame.isNull()) {
    // A moving picture: drawn whole, with the installed icon in it, for the finish.
    const double scale = deviceScale(painter);
    picture = QImage((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    // The flag is off only while drawing for the finish, which needs the icon the tile otherwise
    // supplies; the owner finds its setting unchanged.
    const bool overlays = overlaysNativeTile;
    overlaysNativeTile = false;
    QPainter inner(&picture);
    const QRectF local(QPointF(0, 0), bounds.size());
    drawBubble(inner, local, local);
    inner.end();
    overlaysNativeTile = overlays;
    picture.setDevicePixelRatio(1);
  } else {
    picture = still();
  }
  const QImage finished = finish_.render(picture, &*finishApp, screenArea, std::nullopt, editor, kFinishMinimumSide);
  const QPainter::CompositionMode mode = painter.compositionMode();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(dirty, Qt::transparent);
  painter.setCompositionMode(mode);
  if (!finished.isNull()) painter.drawImage(bounds, finished);
}

QImage BubblePicture::image(const QSizeF& size, qreal ratio, const QRectF& screenArea) {
  QImage layer((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  const QRectF bounds(QPointF(0, 0), size);
  draw(painter, bounds, bounds, screenArea);
  return layer;
}

void BubblePicture::drawBubble(QPainter& painter, const QRectF& bounds, const QRectF& area) {
  painter.save();
  // Source mode makes the transparent fill erase; under the default mode it would leave the old
  // pixels standing.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(area, Qt::transparent);
  painter.restore();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);

  if (nativeLift > 0 && style.native()) {
    const double pixel = 1 / deviceScale(painter);
    // Whole device pixels, so the bubble never blurs between two rows.
    const double offset = std::round(bounds.height() * nativeLift / pixel) * pixel;
    const QImage native = artwork(style);
    if (!overlaysNativeTile) painter.drawImage(bounds, native);
    if (offset <= 0 || native.isNull()) return;
    {
      // The plate's own shading over the bubble's resting place.
      painter.save();
      painter.setClipPath(bubbleRegion(bounds, 0));
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      // The strip is measured in the image's own pixels: 16 to 17.2 for a width of 100. Stretched
      // sideways at full height, it keeps each row's shade, so a vertical gradient in the plate
      // runs on through the covered bubble.
      const QRectF strip(native.width() * kStripLeft, 0, native.width() * (kStripRight - kStripLeft), native.height());
      painter.drawImage(bounds, native, strip);
      painter.restore();
    }
    painter.save();
    painter.setClipPath(bubbleRegion(bounds, offset));
    painter.drawImage(bounds.translated(0, -offset), native);
    painter.restore();
    return;
  }
  if (!arrivalFrame.isNull()) {
    painter.save();
    painter.drawImage(bounds, arrivalFrame);
    painter.restore();
    return;
  }
  if (!(overlaysNativeTile && style.native())) painter.drawImage(bounds, still());
  if (typing) drawDots(painter, bounds);
}

void BubblePicture::drawDots(QPainter& painter, const QRectF& bounds) const {
  const double cx = style.double_ ? 0.425 : 0.5, cy = style.double_ ? 0.445 : 0.512;
  const double scale = bounds.width() * (style.double_ ? 0.8 : 1);
  // White ink gives 1 and so grey dots; an ink of 0.1, 0.1, 0.5 gives 0.128 and white ones.
  const double lightness = 0.21 * style.ink.red + 0.72 * style.ink.green + 0.07 * style.ink.blue;
  // The platform's dark grey: one-third brightness.
  const QColor colour = lightness > 0.5 ? QColor::fromRgbF(1.f / 3, 1.f / 3, 1.f / 3) : QColor(Qt::white);
  constexpr std::array<double, 3> delays{0, 0.92, 1.84};
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < delays.size(); ++i) {
    // k swings between 0 and 1. At phase 0 the dots have k = 1, 0.80 and 0.37, so a growing phase
    // sends the pulse from left to right; k drives size, height and opacity together.
    const double k = (std::cos(phase - delays[i]) + 1) / 2;
    const double diameter = (0.061 + 0.01 * k) * scale;
    const double x = bounds.left() + bounds.width() * cx + (static_cast<double>(i) - 1) * 0.102 * scale;
    const double yUp = bounds.height() * cy + (k - 0.5) * 0.016 * scale;
    const QPointF centre(x, bounds.bottom() - yUp);
    painter.setOpacity(0.4 + 0.42 * k);
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
  }
  painter.restore();
}

}  // namespace kd
