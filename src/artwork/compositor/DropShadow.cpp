/*
 * Draws shapes, shadows and cached layers onto a painter's picture by way of small transparent
 * layers. A `draw` callback is first painted by layerOver onto just the device pixels it needs;
 * the layer then goes to drawLayer, which blends it row by row when blendableTarget allows and
 * leaves it to QPainter otherwise. For a shadow, the layer's alpha is blurred into a grey mask and
 * coloured through a table of shades before the shape goes on top. CachedShadowLayer and
 * DeviceMask keep their last result behind a lock, keyed by transform and picture size.
 */
#include "artwork/compositor/DropShadow.h"

#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/MaskKernels.h"
#include "artwork/compositor/PixelRows.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kd {

namespace {

// The painter's QImage when what is drawn on it can be blended here, row by row: plain
// source-over, no clip, premultiplied pixels. Null otherwise.
QImage* blendableTarget(QPainter& painter) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  if (!target || !isPremultipliedArgb(*target) || painter.hasClipping() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  return target;
}

// A row of a premultiplied layer.
struct LayerRow {
  const std::uint32_t* in;
  std::uint32_t pixel(int x) const { return in[x]; }
  // Reads pixels x to x + 3 as two 64-bit words, through memcpy since x need not be aligned for
  // them. A clear premultiplied pixel is all zero bits, so a zero result means all four are clear.
  // The caller makes sure that x + 3 is still in the row.
  bool blankFour(int x) const {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, in + x, sizeof a);
    std::memcpy(&b, in + x + 2, sizeof b);
    return (a | b) == 0;
  }
};

// A row of a grey mask read through a table of shades whose entry 0 is transparent.
struct ShadeRow {
  const uchar* in;
  const std::array<std::uint32_t, 256>* shades;
  std::uint32_t pixel(int x) const { return (*shades)[in[x]]; }
  // Four mask bytes make one word; zero bytes are clear only because entry 0 of the shades is.
  bool blankFour(int x) const {
    std::uint32_t a = 0;
    std::memcpy(&a, in + x, sizeof a);
    return a == 0;
  }
};

// Source-over at `opacity` of a layer of `size` onto the pixels of `target` it covers from
// `at`; `row(y)` gives the layer's row y (a LayerRow or ShadeRow). Layers are mostly
// transparent, so four clear pixels are passed over at once.
template <typename Row>
void blendOver(QImage& target, QSize size, QPoint at, std::uint32_t opacity, Row row) {
  // `at` may be negative or the layer may reach past the edge, as a shifted shadow does; only the
  // overlap is read and written.
  const QRect area = QRect(at, size) & target.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::uint32_t* out = argbRow(target, y);
    const auto source = row(y - at.y());
    for (int x = area.left(); x <= area.right(); ++x) {
      if (x + 3 <= area.right() && source.blankFour(x - at.x())) {
        x += 3;
        continue;
      }
      std::uint32_t s = source.pixel(x - at.x());
      if (s == 0) continue;
      if (opacity != 255) s = interpolate255(s, opacity, 0, 0);
      const std::uint32_t alpha = s >> 24;
      if (alpha == 255) {
        out[x] = s;
      } else if (s != 0) {
        // Premultiplied source-over: with alpha 128, 127 / 255 of the old pixel stays, so an
        // opaque one ends at 128 + 127 = 255. No channel passes 255, as each is at most its
        // pixel's alpha.
        out[x] = s + interpolate255(out[x], 255 - alpha, 0, 0);
      }
    }
  }
}

// A transparent layer over `area` of the device holding what `draw` paints through
// `toDevice`, with the render hints of the painter it stands in for.
QImage layerOver(const QRect& area, const QTransform& toDevice, QPainter::RenderHints hints,
                 const std::function<void(QPainter&)>& draw) {
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QPainter layerPainter(&layer);
  layerPainter.setRenderHints(hints);
  // The left factor applies first: points go to device pixels, then shift so that the area's
  // corner becomes pixel (0, 0). The painter's opacity is left out here, since drawLayer applies
  // it once to the finished layer.
  layerPainter.setWorldTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
  draw(layerPainter);
  return layer;
}

}  // namespace

void drawLayer(QPainter& painter, const QImage& layer, QPoint at) {
  QImage* target = blendableTarget(painter);
  if (!target || !isPremultipliedArgb(layer)) {
    painter.save();
    painter.resetTransform();
    painter.drawImage(at, layer);
    painter.restore();
    return;
  }
  const auto opacity = static_cast<std::uint32_t>(unitToByte(painter.opacity()));
  blendOver(*target, layer.size(), at, opacity, [&](int y) { return LayerRow{argbRow(layer, y)}; });
}

void paintOnPremultiplied(QPainter& painter, const std::function<void(QPainter&, QImage&)>& draw) {
  QPaintDevice* device = painter.device();
  auto* image = dynamic_cast<QImage*>(device);
  if (image && isPremultipliedArgb(*image)) {
    draw(painter, *image);
    return;
  }
  const double ratio = device->devicePixelRatioF();
  QImage copy;
  if (image) {
    copy = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  } else if (auto* pixmap = dynamic_cast<QPixmap*>(device)) {
    copy = pixmap->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  const bool readable = !copy.isNull();
  if (!readable) {
    // A widget's width() and height() are in logical units; 100 at a ratio of 1.5 needs 150
    // pixels.
    copy = QImage((QSizeF(device->width(), device->height()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
  }
  copy.setDevicePixelRatio(1);
  {
    QPainter onCopy(&copy);
    onCopy.setRenderHints(painter.renderHints());
    onCopy.setOpacity(painter.opacity());
    // The device's scale for its pixel ratio is not part of the painter's transform.
    onCopy.setWorldTransform(painter.combinedTransform() * QTransform::fromScale(ratio, ratio));
    draw(onCopy, copy);
  }
  copy.setDevicePixelRatio(ratio);
  painter.save();
  painter.resetTransform();
  // The opacity already went into the drawing on the copy; applied again, 0.5 would become 0.25.
  painter.setOpacity(1);
  // A copy of the device's own pixels replaces them; a drawing over nothing goes over them.
  if (readable) painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), copy);
  painter.restore();
}

void paintInPatch(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  Q_ASSERT(target);
  if (!target) return;
  const QTransform toDevice = painter.combinedTransform();
  const QRect area = toDevice.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & target->rect();
  if (area.isEmpty()) return;
  drawLayer(painter, layerOver(area, toDevice, painter.renderHints(), draw), area.topLeft());
}

void paintInBands(QPainter& painter, const QRectF& bounds, const std::function<void()>& paint) {
  // Qt parallelises fills of about 96 spans or more; eight antialiased rows stay below.
  constexpr int rows = 8;
  const QTransform toDevice = painter.worldTransform();
  const QRect device = toDevice.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
  // Bounds of 20 whole device rows become 22 with the margin and take three bands. The bands do
  // not overlap, so translucent paint is not laid twice; `paint` has to draw the same thing on
  // each run.
  for (int top = device.top(); top <= device.bottom(); top += rows) {
    painter.save();
    // The band is set in device pixels, so it cuts between whole rows.
    painter.setWorldTransform(QTransform());
    // Intersecting keeps a clip the caller has set, and restore() drops the band before the next
    // one.
    painter.setClipRect(QRect(device.left(), top, device.width(), rows), Qt::IntersectClip);
    painter.setWorldTransform(toDevice);
    paint();
    painter.restore();
  }
}

void paintWithShadow(QPainter& painter, const DropShadow& shadow, const QRectF& bounds,
                     const std::function<void(QPainter&)>& draw) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  Q_ASSERT(target);
  if (!target) return;
  const QTransform toDevice = painter.combinedTransform();
  const double sigma = std::max(shadow.blur, 0.0) / 2;
  // Three sigma hold nearly all of a Gaussian's spread. A blur of 4 with offset (0, -3) gives 6 +
  // 3 + 2 = 11 pixels on each side.
  const int margin =
      static_cast<int>(std::ceil(3 * sigma + std::abs(shadow.offset.x()) + std::abs(shadow.offset.y()))) + 2;
  const QRect area = toDevice.mapRect(bounds).toAlignedRect().adjusted(-margin, -margin, margin, margin) &
                     QRect(QPoint(0, 0), target->size());
  if (area.isEmpty()) return;
  const QImage layer = layerOver(area, toDevice, painter.renderHints(), draw);
  const QImage alpha = gaussianBlur(alphaToGrey(layer), sigma);
  const double a = shadow.colour.alphaF();
  const double r = shadow.colour.redF() * a, g = shadow.colour.greenF() * a, b = shadow.colour.blueF() * a;
  std::array<std::uint32_t, 256> shades{};
  // Entry i is the premultiplied shadow colour at coverage i / 255: for alpha 0.5, entry 128 has
  // alpha 64. Entry 0 comes out as 0, which ShadeRow relies on.
  for (std::size_t i = 0; i < shades.size(); ++i) {
    const double m = static_cast<double>(i) / 255.0;
    shades[i] = packArgb(unitToByte(a * m), unitToByte(r * m), unitToByte(g * m), unitToByte(b * m));
  }
  const auto shadeRow = [&](int y) { return ShadeRow{alpha.constScanLine(y), &shades}; };
  // Untransformed images land on the nearest whole pixel.
  const QPointF shadowAt = QPointF(area.topLeft()) + QPointF(shadow.offset.x(), -shadow.offset.y());
  // The offset's y points up while rows count down, so an offset of -3 lands three rows lower.
  const QPoint shadowPixel(qRound(shadowAt.x()), qRound(shadowAt.y()));
  if (QImage* direct = blendableTarget(painter)) {
    blendOver(*direct, area.size(), shadowPixel, unitToByte(painter.opacity()), shadeRow);
  } else {
    // A clip, another composition mode or another pixel format needs QPainter, so the shades are
    // written out as an image first.
    QImage shade(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
      const ShadeRow in = shadeRow(y);
      std::uint32_t* out = argbRow(shade, y);
      for (int x = 0; x < area.width(); ++x) out[x] = in.pixel(x);
    }
    drawLayer(painter, shade, shadowPixel);
  }
  drawLayer(painter, layer, area.topLeft());
}

void CachedShadowLayer::paint(QPainter& painter, const DropShadow& shadow, const QRectF& bounds,
                              const std::function<void(QPainter&)>& draw) const {
  auto* target = dynamic_cast<QImage*>(painter.device());
  Q_ASSERT(target);
  if (!target) return;
  const QTransform toDevice = painter.combinedTransform();
  std::shared_ptr<const Painted> painted;
  {
    const std::scoped_lock locked(slot_->lock);
    // Only the pointer is taken under the lock. The shared Painted stays alive if another thread
    // replaces it, and the painting below holds no lock, so two threads may both paint and the
    // later result is kept.
    painted = slot_->last;
  }
  // Only transform and size are compared: the shadow, the bounds and what `draw` paints have to
  // stay the same for one object and its copies.
  if (!painted || painted->toDevice != toDevice || painted->size != target->size()) {
    // As much room as paintWithShadow takes around the bounds, and the shadow's rounding.
    const double sigma = std::max(shadow.blur, 0.0) / 2;
    const int margin =
        static_cast<int>(std::ceil(3 * sigma + std::abs(shadow.offset.x()) + std::abs(shadow.offset.y()))) + 4;
    const QRect area =
        toDevice.mapRect(bounds).toAlignedRect().adjusted(-margin, -margin, margin, margin) & target->rect();
    // An empty area is stored too, with a null image, so a part outside the picture is not worked
    // out again on the next call.
    auto fresh = std::make_shared<Painted>(Painted{toDevice, target->size(), {}, area.topLeft()});
    if (!area.isEmpty()) {
      // The layer's painter has full opacity, so the kept image does not depend on the caller's,
      // which is applied when the image is drawn.
      fresh->image = layerOver(area, toDevice, painter.renderHints(),
                               [&](QPainter& layer) { paintWithShadow(layer, shadow, bounds, draw); });
    }
    const std::scoped_lock locked(slot_->lock);
    slot_->last = fresh;
    painted = fresh;
  }
  if (!painted->image.isNull()) drawLayer(painter, painted->image, painted->at);
}

QImage deviceMask(const QImage& mask, const QTransform& toDevice, QSize size) {
  QImage image(size, QImage::Format_Grayscale8);
  image.fill(0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setWorldTransform(toDevice);
  drawUpright(painter, mask, QRectF(0, 0, 100, 100));
  return image;
}

QImage DeviceMask::at(const QTransform& toDevice, QSize size) const {
  // Held while the mask is laid out, so a second caller waits and can reuse the result. Only one
  // result is kept: alternating between two sizes lays the mask out every time.
  const std::scoped_lock locked(slot_->lock);
  if (slot_->last && slot_->last->toDevice == toDevice && slot_->last->size == size) return slot_->last->image;
  slot_->last = std::make_shared<const Laid>(Laid{toDevice, size, deviceMask(mask_, toDevice, size)});
  return slot_->last->image;
}

// before_ is copied using area_, so the members have to stay declared in that order. `target` is
// held by reference and has to outlive the clip.
AreaClip::AreaClip(QImage& target, QImage mask, const QRect& area)
    : target_(target), mask_(std::move(mask)), area_(area & target.rect()), before_(target.copy(area_)) {
  Q_ASSERT(mask_.size() == target.size() && isGrey(mask_) && isPremultipliedArgb(target));
}

AreaClip::~AreaClip() {
  if (area_.isEmpty()) return;
  // The mask's first pixel has to belong to the area's corner, so it is cropped unless the area is
  // the whole picture.
  mixThroughMask(target_, before_, area_ == mask_.rect() ? mask_ : mask_.copy(area_), area_.topLeft());
}

}  // namespace kd
