#include "water/WaterFrame.h"

#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/MaskKernels.h"
#include "water/WaterLens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kd {
namespace {

constexpr double kPoints = 128;
const QRectF kCanvas(0, 0, kPoints, kPoints);
const QRectF kGauge(13, 13, 102, 102);

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// c + amount (1 − c) towards white, or c (1 − amount) towards black, at `alpha`.
QColor blended(const QColor& c, double amount, bool white, double alpha) {
  auto f = [&](float v) { return white ? v + amount * (1 - v) : v * (1 - amount); };
  return QColor::fromRgbF(static_cast<float>(f(c.redF())), static_cast<float>(f(c.greenF())),
                          static_cast<float>(f(c.blueF())), static_cast<float>(alpha));
}

QPainterPath surfaceLine(double level, double slope, double time, double kick, WaterSurface surface, bool circular) {
  QPainterPath line;
  line.moveTo(0, waterSurfaceHeight(0, level, slope, time, kick, surface, circular));
  for (int x = 2; x <= 128; x += 2) line.lineTo(x, waterSurfaceHeight(x, level, slope, time, kick, surface, circular));
  return line;
}

// Draws an image of side × side pixels over the whole layer, pixel for pixel.
void blit(QPainter& painter, const QImage& image) {
  painter.save();
  painter.resetTransform();
  painter.drawImage(QRectF(0, 0, image.width(), image.height()), image, QRectF(0, 0, image.width(), image.height()));
  painter.restore();
}

// The picture over the whole canvas: pixel for pixel when it has the layer's side.
void drawOver(QPainter& painter, const QImage& image, int side) {
  if (image.isNull()) return;
  if (image.width() == side && image.height() == side)
    blit(painter, image);
  else
    drawUpright(painter, image, kCanvas);
}

// Lays `layer` over `canvas` source-atop (result = layer × canvas alpha + canvas × (1 − layer
// alpha)) from row `firstRow` down: the rows above are clear in the layer.
void landSourceAtop(QImage& canvas, const QImage& layer, int firstRow) {
  const auto interpolate = [](std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
    std::uint32_t rb = (x & 0xff00ffu) * a + (y & 0xff00ffu) * b;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + ((y >> 8) & 0xff00ffu) * b;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return rb | ag;
  };
  for (int r = std::max(firstRow, 0); r < canvas.height(); ++r) {
    auto* d = reinterpret_cast<std::uint32_t*>(canvas.scanLine(r));
    const auto* s = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(r));
    for (int c = 0; c < canvas.width(); ++c) {
      if (s[c] == 0) continue;
      d[c] = interpolate(s[c], d[c] >> 24, d[c], 255 - (s[c] >> 24));
    }
  }
}

}  // namespace

double waterSurfaceHeight(double x, double level, double slope, double time, double kick, WaterSurface surface,
                          bool circular) {
  const double l = std::clamp(finiteOrZero(level), 0.0, 1.0);
  if (l >= 1 && !circular) return kPoints;
  const double lim = std::min(std::min(l, 1 - l) * 9, 1.0);
  const bool back = surface == WaterSurface::back;
  const double phi = back ? 1.9 : 0, delta = back ? 2.1 : 0;
  const double u = (x - 13) / 102;
  return 13 + 102 * l +
         lim * ((x - 64) * slope + std::sin(2 * std::numbers::pi * u + 1.45 * time + phi) * (1.3 + 4 * kick) +
                8 * kick * std::cos(std::numbers::pi * u) + delta);
}

QImage waterFrame(const WaterFrameInput& input) {
  const int side = input.rasterSide && *input.rasterSide >= 1 ? *input.rasterSide : 256;
  const double level = finiteOrZero(input.level), slope = finiteOrZero(input.slope);
  const double time = finiteOrZero(input.time), kick = finiteOrZero(input.kick);
  WaterLens& lens = WaterLens::shared();

  // The canvas starts as the base; the water lands on it only where it is opaque.
  QImage& canvas = lens.buffer(WaterLens::Buffer::canvas, side);
  const QImage& base = lens.source(input.base, side);
  if (base.isNull())
    canvas.fill(Qt::transparent);
  else
    std::copy_n(base.constBits(), canvas.sizeInBytes(), canvas.bits());

  // Drawing inside the layer is source-over; the layer lands on the canvas source-atop.
  QImage& layer = lens.buffer(WaterLens::Buffer::layer, side);
  layer.fill(Qt::transparent);
  double top = input.tracerLight.isNull() ? 0 : kPoints;  // the layer is clear above this height
  {
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(yUpTransform({kPoints, kPoints}, {double(side), double(side)}));
    if (input.circular) {
      QPainterPath oval;
      oval.addEllipse(kGauge);
      painter.setClipPath(oval);
    }
    drawOver(painter, input.tracerLight, side);

    const double l = std::clamp(level, 0.0, 1.0);
    if (l > 0) {
      const QColor colour = input.color.isValid() ? input.color.toRgb() : QColor(0, 122, 255);
      const QImage& picture = input.submerged.isNull() ? input.base : input.submerged;
      for (const WaterSurface surface : {WaterSurface::back, WaterSurface::front}) {
        const bool front = surface == WaterSurface::front;
        const QPainterPath line = surfaceLine(l, slope, time, kick, surface, input.circular);
        const double lineTop = line.controlPointRect().bottom();
        top = std::max(top, lineTop + 1);
        QPainterPath region = line;
        region.lineTo(kPoints, 0);
        region.lineTo(0, 0);
        region.closeSubpath();
        if (!front) {
          painter.fillPath(region, blended(colour, 0.37, true, 0.47));
        } else {
          painter.save();
          painter.setClipPath(region, Qt::IntersectClip);
          const QImage refracted =
              lens.image(picture, l, slope, time, kick, input.refraction, side, input.submergedLight, lineTop + 1);
          drawOver(painter, refracted.isNull() ? picture : refracted, side);
          QLinearGradient shade(64, 13, 64, 102 * l + 16);
          shade.setColorAt(0, blended(colour, 0.37, false, 0.7));
          shade.setColorAt(1, blended(colour, 0.14, true, 0.38));
          painter.fillRect(kCanvas, shade);
          if (!input.tracerLight.isNull()) {
            const QImage light =
                lens.image(input.tracerLight, l, slope, time, kick, input.refraction, side, {}, lineTop + 1);
            drawOver(painter, light.isNull() ? input.tracerLight : light, side);
          }
          painter.restore();
        }
        if (level < 1) {
          QPen pen(QColor::fromRgbF(1, 1, 1, front ? 0.8f : 0.34f), front ? 0.95 : 0.55);
          pen.setCapStyle(Qt::FlatCap);
          pen.setJoinStyle(Qt::MiterJoin);
          painter.strokePath(line, pen);
        }
      }
    }
  }
  landSourceAtop(canvas, layer, static_cast<int>(std::floor(side - std::min(top, kPoints) * side / kPoints)) - 1);
  canvas.setDevicePixelRatio(side / kPoints);
  return canvas;
}

QImage underwaterLightSource(const QImage& lit, const QImage& original) {
  if (lit.isNull()) return {};
  QImage result = lit.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  result.setDevicePixelRatio(1);
  QImage difference(result.size(), QImage::Format_ARGB32_Premultiplied);
  difference.fill(Qt::transparent);
  {
    QPainter painter(&difference);
    QImage under = original.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    under.setDevicePixelRatio(1);
    painter.drawImage(0, 0, under);
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.drawImage(0, 0, result);
  }
  // Blurred channel by channel with the grey-mask kernel.
  const int w = difference.width(), h = difference.height();
  std::array<QImage, 4> channels;
  for (int k = 0; k < 4; ++k) {
    channels[k] = QImage(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(difference.constScanLine(y));
      uchar* out = channels[k].scanLine(y);
      for (int x = 0; x < w; ++x) out[x] = static_cast<uchar>(in[x] >> (8 * k));
    }
    channels[k] = gaussianBlur(channels[k], 3.5);
  }
  QImage blurred(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<QRgb*>(blurred.scanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb p = 0;
      for (int k = 0; k < 4; ++k) p |= static_cast<QRgb>(channels[k].constScanLine(y)[x]) << (8 * k);
      out[x] = p;
    }
  }
  QPainter painter(&result);
  painter.setCompositionMode(QPainter::CompositionMode_Plus);
  painter.drawImage(0, 0, blurred);
  return result;
}

}  // namespace kd
