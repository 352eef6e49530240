#include "water/WaterFrame.h"

#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/MaskKernels.h"
#include "water/WaterLens.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

namespace kd {
namespace {

constexpr double kPoints = 128;
const QRectF kCanvas(0, 0, kPoints, kPoints);

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// What one frame is drawn from, its pictures by their cache keys (new with every change of
// their pixels).
struct FrameKey {
  std::array<qint64, 4> pictures;
  std::array<double, 5> numbers;
  QColor color;
  bool circular;
  int side;

  bool operator==(const FrameKey&) const = default;
};

// The thread's last frame: a drag on the editor's preview asks for the same one many times
// a second.
struct LastFrame {
  std::optional<FrameKey> key;
  QImage frame;
};

// Premultiplied pixel arithmetic on 0xAARRGGBB words, two channels at a time.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {  // x × a / 255
  std::uint32_t rb = (x & 0xff00ffu) * a;
  rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a;
  ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return rb | ag;
}
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination) {
  return source >= 0xff000000u ? source : source + byteMul(destination, 255 - (source >> 24));
}
// source × destination alpha + destination × (1 − source alpha): lands only where the
// destination is opaque, keeping its alpha.
inline std::uint32_t atop(std::uint32_t source, std::uint32_t destination) {
  if (destination >= 0xff000000u) return over(source, destination);
  return byteMul(source, destination >> 24) + byteMul(destination, 255 - (source >> 24));
}
// Coverage 0…1 as 0…255. The value is never negative, so adding a half and truncating
// rounds it, without a call into the maths library per pixel.
inline std::uint32_t coverage(double c) {
  return static_cast<std::uint32_t>(std::clamp(c, 0.0, 1.0) * 255 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

std::uint32_t premultiplied(const QColor& c) { return c.rgba64().premultiplied().toArgb32(); }

// c + amount (1 − c) towards white, or c (1 − amount) towards black, at `alpha`.
QColor blended(const QColor& c, double amount, bool white, double alpha) {
  auto f = [&](float v) { return white ? v + amount * (1 - v) : v * (1 - amount); };
  return QColor::fromRgbF(static_cast<float>(f(c.redF())), static_cast<float>(f(c.greenF())),
                          static_cast<float>(f(c.blueF())), static_cast<float>(alpha));
}

// A surface line across the pixel columns: its height and half the vertical thickness of
// its stroke, in y-up pixels.
struct Line {
  std::vector<double> height, halfStroke;
};

Line surface(int side, double level, double slope, double time, double kick, WaterSurface which, bool circular,
             double strokeWidth) {
  const double scale = side / kPoints;
  Line line{std::vector<double>(static_cast<std::size_t>(side)), std::vector<double>(static_cast<std::size_t>(side))};
  for (int c = 0; c < side; ++c) {
    const double x = (c + 0.5) / scale;
    auto y = [&](double at) { return waterSurfaceHeight(at, level, slope, time, kick, which, circular); };
    const double rise = (y(x + 0.05) - y(x - 0.05)) / 0.1;
    line.height[static_cast<std::size_t>(c)] = y(x) * scale;
    // A stroke of width w across a line of slope m is w √(1 + m²) tall.
    line.halfStroke[static_cast<std::size_t>(c)] = 0.5 * strokeWidth * scale * std::sqrt(1 + rise * rise);
  }
  return line;
}

// How much of the pixel row whose bottom is at `bottom` (y-up pixels) the stroke around
// `height` covers.
double stroke(double height, double half, double bottom) {
  return std::clamp(std::min(bottom + 1, height + half) - std::max(bottom, height - half), 0.0, 1.0);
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

// The water is rasterised here rather than through QPainter's paths and clips: those
// hand large fills to Qt's painting threads, which costs more than the frame itself.
// Coverage is taken vertically per pixel column, which antialiases these gentle lines.
QImage waterFrame(const WaterFrameInput& input) {
  const int side = input.rasterSide && *input.rasterSide >= 1 ? *input.rasterSide : 256;
  const double scale = side / kPoints;
  const double level = finiteOrZero(input.level), slope = finiteOrZero(input.slope);
  const double time = finiteOrZero(input.time), kick = finiteOrZero(input.kick);
  const double l = std::clamp(level, 0.0, 1.0);
  const FrameKey key{{input.base.cacheKey(), input.submerged.cacheKey(), input.submergedLight.cacheKey(),
                      input.tracerLight.cacheKey()},
                     {level, slope, time, kick, input.refraction},
                     input.color,
                     input.circular,
                     side};
  thread_local LastFrame last;
  if (last.key == key) return last.frame;
  WaterLens& lens = WaterLens::shared();

  // The canvas starts as the base; the layer lands on it source-atop.
  QImage& canvas = lens.buffer(WaterLens::Buffer::canvas, side);
  const QImage& base = lens.source(input.base, side);
  if (base.isNull())
    canvas.fill(Qt::transparent);
  else
    std::copy_n(base.constBits(), canvas.sizeInBytes(), canvas.bits());

  // Where the water is clipped to the gauge's oval, the oval's coverage of a pixel.
  const double centre = 64 * scale, radius = 51 * scale;
  auto oval = [&](int c, int r) -> std::uint32_t {
    if (!input.circular) return 255;
    const double d = std::hypot(c + 0.5 - centre, side - r - 0.5 - centre);
    return coverage(radius - d + 0.5);
  };

  // The tracer light is drawn first in the layer, then the water over it.
  const bool lit = !input.tracerLight.isNull();
  QImage* layer = nullptr;
  if (lit) {
    layer = &lens.buffer(WaterLens::Buffer::layer, side);
    layer->fill(Qt::transparent);
    QPainter painter(layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(yUpTransform({kPoints, kPoints}, {double(side), double(side)}));
    if (input.circular) {
      QPainterPath path;
      path.addEllipse(QRectF(13, 13, 102, 102));
      painter.setClipPath(path);
    }
    drawUpright(painter, input.tracerLight, kCanvas);
  }

  if (l > 0) {
    const QColor colour = input.color.isValid() ? input.color.toRgb() : QColor(0, 122, 255);
    const QImage& picture = input.submerged.isNull() ? input.base : input.submerged;
    const bool lines = level < 1;
    const Line back = surface(side, l, slope, time, kick, WaterSurface::back, input.circular, 0.55);
    const Line front = surface(side, l, slope, time, kick, WaterSurface::front, input.circular, 0.95);
    double top = 0;  // the highest pixel any of it reaches
    for (int c = 0; c < side; ++c) {
      const auto i = static_cast<std::size_t>(c);
      top = std::max({top, back.height[i] + back.halfStroke[i], front.height[i] + front.halfStroke[i]});
    }
    const double frontTop = *std::max_element(front.height.begin(), front.height.end()) / scale;

    // The picture under the water, refracted; unrefracted when that gives nothing.
    QImage under =
        lens.image(picture, l, slope, time, kick, input.refraction, side, input.submergedLight, frontTop + 1);
    if (under.isNull() && !picture.isNull()) under = lens.source(picture, side);
    QImage light;
    if (lit) {
      light = lens.image(input.tracerLight, l, slope, time, kick, input.refraction, side, {}, frontTop + 1);
      if (light.isNull()) light = lens.source(input.tracerLight, side);
    }

    const std::uint32_t backFill = premultiplied(blended(colour, 0.37, true, 0.47));
    const std::uint32_t deep = premultiplied(blended(colour, 0.37, false, 0.7));
    const std::uint32_t shallow = premultiplied(blended(colour, 0.14, true, 0.38));
    const std::uint32_t backStroke = premultiplied(QColor::fromRgbF(1, 1, 1, 0.34f));
    const std::uint32_t frontStroke = premultiplied(QColor::fromRgbF(1, 1, 1, 0.8f));
    const double shadeFrom = 13, shadeTo = 102 * l + 16;

    const int firstRow = std::max(0, static_cast<int>(std::floor(side - top)) - 1);
    for (int r = lit ? 0 : firstRow; r < side; ++r) {
      auto* out = reinterpret_cast<std::uint32_t*>(canvas.scanLine(r));
      const auto* tracer = lit ? reinterpret_cast<const std::uint32_t*>(layer->constScanLine(r)) : nullptr;
      if (r < firstRow) {
        for (int c = 0; c < side; ++c) out[c] = atop(tracer[c], out[c]);
        continue;
      }
      const auto* seen = under.isNull() ? nullptr : reinterpret_cast<const std::uint32_t*>(under.constScanLine(r));
      const auto* shine = lit ? reinterpret_cast<const std::uint32_t*>(light.constScanLine(r)) : nullptr;
      const double bottom = side - r - 1;
      // The shading at this row's centre: a linear gradient padded beyond its ends.
      const double t = std::clamp(((bottom + 0.5) / scale - shadeFrom) / (shadeTo - shadeFrom), 0.0, 1.0);
      const auto w = static_cast<std::uint32_t>(std::lround(t * 255));
      const std::uint32_t shade = byteMul(deep, 255 - w) + byteMul(shallow, w);
      for (int c = 0; c < side; ++c) {
        if (out[c] == 0) continue;  // nothing lands on a clear pixel
        const auto i = static_cast<std::size_t>(c);
        std::uint32_t px = tracer ? tracer[c] : 0;
        const std::uint32_t clip = oval(c, r);
        if (clip != 0) {
          const double backDepth = back.height[i] - bottom, frontDepth = front.height[i] - bottom;
          // Deep in the water, away from the lines and the oval's edge, opaque water hides
          // everything under it in the layer.
          if (clip == 255 && frontDepth >= front.halfStroke[i] + 1 && backDepth >= back.halfStroke[i] + 1) {
            std::uint32_t water = over(shade, seen ? seen[c] : 0);
            if (shine) water = over(shine[c], water);
            if (water >= 0xff000000u) {
              out[c] = atop(water, out[c]);
              continue;
            }
          }
          if (backDepth > 0) {
            px = over(byteMul(backFill, backDepth >= 1 && clip == 255 ? 255 : byteMul(clip, coverage(backDepth))), px);
          }
          if (frontDepth > 0) {
            std::uint32_t water = over(shade, seen ? seen[c] : 0);
            if (shine) water = over(shine[c], water);
            px = over(frontDepth >= 1 && clip == 255 ? water : byteMul(water, byteMul(clip, coverage(frontDepth))), px);
          }
          // The lines, only in the few rows they cross.
          if (lines && std::abs(backDepth) < back.halfStroke[i] + 1) {
            const std::uint32_t s = byteMul(clip, coverage(stroke(back.height[i], back.halfStroke[i], bottom)));
            px = over(byteMul(backStroke, s), px);
          }
          if (lines && std::abs(frontDepth) < front.halfStroke[i] + 1) {
            const std::uint32_t s = byteMul(clip, coverage(stroke(front.height[i], front.halfStroke[i], bottom)));
            px = over(byteMul(frontStroke, s), px);
          }
        }
        if (px != 0) out[c] = atop(px, out[c]);
      }
    }
  } else if (lit) {
    for (int r = 0; r < side; ++r) {
      auto* out = reinterpret_cast<std::uint32_t*>(canvas.scanLine(r));
      const auto* tracer = reinterpret_cast<const std::uint32_t*>(layer->constScanLine(r));
      for (int c = 0; c < side; ++c) out[c] = atop(tracer[c], out[c]);
    }
  }
  canvas.setDevicePixelRatio(scale);
  last = {key, canvas};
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
  const QImage blurred = gaussianBlurChannels(difference, 3.5);
  QPainter painter(&result);
  painter.setCompositionMode(QPainter::CompositionMode_Plus);
  painter.drawImage(0, 0, blurred);
  return result;
}

}  // namespace kd
