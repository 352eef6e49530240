/*
 * Paints a drawing with a blurred, tinted copy of its outline beneath it. The drawing goes once
 * into an offscreen layer in device pixels, whose alpha is blurred and coloured to make the
 * shadow; then both are put onto the target. The painter must be working on a QImage, otherwise
 * nothing is drawn.
 */
#include "decorations/render/DecorationShadow.h"

#include "artwork/compositor/MaskKernels.h"
#include "artwork/compositor/PixelRows.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace kd {

void paintWithShadow(QPainter& painter, const DecorationShadow& shadow, const QRectF& bounds,
                     const std::function<void(QPainter&)>& draw) {
  auto* target = dynamic_cast<QImage*>(painter.device());
  Q_ASSERT(target);
  if (!target) return;
  const QTransform toDevice = painter.combinedTransform();
  const double sigma = std::max(shadow.blur, 0.0) / 2;
  // Leaves room in pixels for three sigmas of blur plus the offset. A blur of 1.1 with offset
  // (0.25, -0.8) gives ceil(1.65 + 1.05) + 2 = 5.
  const int margin =
      static_cast<int>(std::ceil(3 * sigma + std::abs(shadow.offset.x()) + std::abs(shadow.offset.y()))) + 2;
  const QRect area = toDevice.mapRect(bounds).toAlignedRect().adjusted(-margin, -margin, margin, margin) &
                     QRect(QPoint(0, 0), target->size());
  if (area.isEmpty()) return;
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter layerPainter(&layer);
    layerPainter.setRenderHints(painter.renderHints());
    // The shift comes after the device transform, so the area's top-left pixel becomes the layer's
    // origin.
    layerPainter.setWorldTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
    draw(layerPainter);
  }
  const QImage alpha = gaussianBlur(alphaToGrey(layer), sigma);
  const double a = shadow.colour.alphaF();
  const double r = shadow.colour.redF() * a, g = shadow.colour.greenF() * a, b = shadow.colour.blueF() * a;
  QImage shade(area.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < area.height(); ++y) {
    const uchar* in = alpha.constScanLine(y);
    std::uint32_t* out = argbRow(shade, y);
    for (int x = 0; x < area.width(); ++x) {
      const double m = in[x] / 255.0;
      // Coverage scales the colour channels along with alpha, which keeps the pixel premultiplied.
      out[x] = packArgb(unitToByte(a * m), unitToByte(r * m), unitToByte(g * m), unitToByte(b * m));
    }
  }
  painter.save();
  painter.resetTransform();
  // The offset is y up and device rows run down, hence the minus sign: an offset of -0.8 moves the
  // shadow 0.8 pixels lower.
  painter.drawImage(QPointF(area.topLeft()) + QPointF(shadow.offset.x(), -shadow.offset.y()), shade);
  painter.drawImage(area.topLeft(), layer);
  painter.restore();
}

}  // namespace kd
