#include "live/messages/render/MessagesArtwork.h"

#include "live/messages/signal/MessagesSignal.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kd {
namespace {

// Where the installed bubble lies, in fractions of the icon with y up.
constexpr float kBoxLeft = 0.17f, kBoxRight = 0.83f, kBoxBottom = 0.19f, kBoxTop = 0.79f;
// The plate is measured left of the bubble.
constexpr float kPlateX = 0.16f;

struct Rgb {
  float r, g, b;
};

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
Rgb clamp01(Rgb a) { return {std::clamp(a.r, 0.f, 1.f), std::clamp(a.g, 0.f, 1.f), std::clamp(a.b, 0.f, 1.f)}; }

// The clamped Hermite step from e0 to e1, with 1 / (e1 − e0) worked out by the caller.
float smoothstep(float e0, float inverseWidth, float x) {
  const float t = std::clamp((x - e0) * inverseWidth, 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

Rgb rgbOf(const GradientStop& stop) {
  return {static_cast<float>(stop.red), static_cast<float>(stop.green), static_cast<float>(stop.blue)};
}

// A sampling position between pixel centres: the lower index, the upper one and the
// weight of the upper one, clamped to the image like a linear sampler's edge.
struct Tap {
  int low, high;
  float t;
};

Tap tap(float position, int size) {
  const float p = std::clamp(position, 0.f, static_cast<float>(size - 1));
  const int low = static_cast<int>(p);
  return {low, std::min(low + 1, size - 1), p - static_cast<float>(low)};
}

// What a stamp holds fixed along one output row: the transforms are separable, so
// each row samples the icon on one line.
struct Line {
  bool outside;  // the line misses the bubble box
  const float* upper;
  const float* lower;
  float t;  // weight of the lower pixel row
  Rgb row;  // the plate on the line, left of the bubble
  float inverseRowGreen;
  float shine;  // the gloss added on the line
};

// What one render holds fixed for every pixel.
struct Inputs {
  const float* pixels;
  const float* column;
  int width, height;
  Rgb plate, ink, inverseSourceInk;
  float gloss, glow, polarity;
  bool two;
  float lift, inverseScaleX, inverseScaleY;

  // The plate on the row at `v` (y up), left of the bubble.
  Rgb baseRow(float v) const {
    const Tap y = tap((1 - v) * static_cast<float>(height) - 0.5f, height);
    const float* a = column + static_cast<std::ptrdiff_t>(y.low) * 3;
    const float* b = column + static_cast<std::ptrdiff_t>(y.high) * 3;
    return mix(Rgb{a[0], a[1], a[2]}, Rgb{b[0], b[1], b[2]}, y.t);
  }

  Line line(float v) const {
    if (v < kBoxBottom || v > kBoxTop) return {true, nullptr, nullptr, 0, {}, 0, 0};
    const Tap y = tap((1 - v) * static_cast<float>(height) - 0.5f, height);
    const Rgb row = baseRow(v);
    return {false,
            pixels + static_cast<std::ptrdiff_t>(y.low) * width * 4,
            pixels + static_cast<std::ptrdiff_t>(y.high) * width * 4,
            y.t,
            row,
            1 / std::max(row.g, 0.001f),
            gloss * 0.18f * smoothstep(0.48f, 1 / (0.74f - 0.48f), v)};
  }

  // The installed bubble at `u` on `line`, recoloured with the ink taken `towardsGround`
  // of the way to `ground`, over `ground`.
  Rgb stamp(float u, const Line& line, Rgb ground, float towardsGround) const {
    if (line.outside || u < kBoxLeft || u > kBoxRight) return ground;
    const Rgb bubble = mix(ink, ground, towardsGround);
    // The icon's premultiplied colour, linearly sampled between pixel centres.
    const Tap x = tap(u * static_cast<float>(width) - 0.5f, width);
    const auto at = [](const float* p) { return Rgb{p[0], p[1], p[2]}; };
    const std::ptrdiff_t left = static_cast<std::ptrdiff_t>(x.low) * 4;
    const std::ptrdiff_t right = static_cast<std::ptrdiff_t>(x.high) * 4;
    const Rgb upper = mix(at(line.upper + left), at(line.upper + right), x.t);
    const Rgb lower = mix(at(line.lower + left), at(line.lower + right), x.t);
    const Rgb src = mix(upper, lower, line.t);
    const Rgb row = line.row;
    const float chroma = src.g - src.r;
    const float mask = smoothstep(0.04f, 1 / (0.30f - 0.04f), polarity * ((row.g - row.r) - chroma));
    // The bubble's soft shadow carried onto the new plate, never darker than 75 %.
    const Rgb shadow = ground * std::clamp(src.g * line.inverseRowGreen, 0.75f, 1.0f);
    const Rgb face = src * inverseSourceInk * bubble + Rgb{line.shine, line.shine, line.shine};
    const float halo = std::clamp(std::abs(row.g - src.g) * 11, 0.f, 1.f);
    return mix(mix(shadow, bubble, glow * halo * 0.75f), face, mask);
  }
};

// The rear bubble is the installed one at 72 % about (0.59, 0.59); the front one, with
// two bubbles, at 80 % about (0.425, 0.435).
constexpr float kRearScale = 1 / 0.72f, kFrontScale = 1 / 0.80f;

// The value is never negative, so adding a half rounds; lround would cost a call per channel.
std::uint8_t byte(float value) {
  return static_cast<std::uint8_t>(value * 255 + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

}  // namespace

MessagesPalette measureMessagesPalette(const QImage& icon) {
  if (icon.isNull()) return {{BubbleStyle::green}, {1, 1, 1}, 1};
  const QImage bitmap = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int row = bitmap.height() / 2;
  const auto at = [&](double fraction) {
    const QColor c = bitmap.pixelColor(static_cast<int>(bitmap.width() * fraction), row).toRgb();
    return c.isValid() ? GradientStop{c.redF(), c.greenF(), c.blueF()} : GradientStop{1, 1, 1};
  };
  MessagesPalette palette{at(0.16), at(0.5), 1};
  const double plateChroma = palette.plate.green - palette.plate.red;
  const double inkChroma = palette.ink.green - palette.ink.red;
  palette.polarity = plateChroma > inkChroma ? 1 : -1;
  return palette;
}

MessagesArtwork::MessagesArtwork(QImage installedIcon)
    : native_(std::move(installedIcon)), palette_(measureMessagesPalette(native_)) {
  if (native_.isNull()) return;
  const QImage bitmap = native_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  width_ = bitmap.width();
  height_ = bitmap.height();
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  float* out = pixels_.data();
  for (int y = 0; y < height_; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
    for (int x = 0; x < width_; ++x, out += 4) {
      out[0] = static_cast<float>(qRed(line[x])) / 255;
      out[1] = static_cast<float>(qGreen(line[x])) / 255;
      out[2] = static_cast<float>(qBlue(line[x])) / 255;
      out[3] = static_cast<float>(qAlpha(line[x])) / 255;
    }
  }
  const Tap x = tap(kPlateX * static_cast<float>(width_) - 0.5f, width_);
  plateColumn_.resize(static_cast<std::size_t>(height_) * 3);
  for (int y = 0; y < height_; ++y) {
    const float* row = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ * 4;
    for (int c = 0; c < 3; ++c) {
      plateColumn_[static_cast<std::size_t>(y) * 3 + static_cast<std::size_t>(c)] =
          row[x.low * 4 + c] + (row[x.high * 4 + c] - row[x.low * 4 + c]) * x.t;
    }
  }
}

MessagesArtwork MessagesArtwork::installed(const platform::InstalledApps& apps, const platform::SystemPlaces& places) {
  return MessagesArtwork(apps.icon(MessagesSignal::url(places).toLocalFile().toStdString(), kSide));
}

QImage MessagesArtwork::render(const BubbleStyle& style, double lift, double stretch) const {
  if (style.native() || pixels_.empty()) return native_;
  const double scaleX = 1 - 0.5 * stretch, scaleY = 1 + stretch;
  if (!std::isfinite(lift) || !std::isfinite(style.gloss) || !std::isfinite(style.glow) || !(scaleX > 1e-6) ||
      !(scaleY > 1e-6)) {
    return native_;
  }
  const auto ratio = [](double value, double measured) {
    return static_cast<float>(value / std::max(measured, 0.001));
  };
  const auto inverse = [](double measured) { return static_cast<float>(1 / std::max(measured, 0.001)); };
  const Inputs in{pixels_.data(),
                  plateColumn_.data(),
                  width_,
                  height_,
                  {ratio(style.plate.red, palette_.plate.red), ratio(style.plate.green, palette_.plate.green),
                   ratio(style.plate.blue, palette_.plate.blue)},
                  rgbOf(style.ink),
                  {inverse(palette_.ink.red), inverse(palette_.ink.green), inverse(palette_.ink.blue)},
                  static_cast<float>(style.gloss),
                  static_cast<float>(style.glow),
                  static_cast<float>(palette_.polarity),
                  style.double_,
                  static_cast<float>(lift),
                  static_cast<float>(1 / scaleX),
                  static_cast<float>(1 / scaleY)};

  QImage result(width_, height_, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return native_;
  const float inverseWidth = 1 / static_cast<float>(width_), h = static_cast<float>(height_);
  for (int y = 0; y < height_; ++y) {
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    const float* src = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ * 4;
    const float v = 1 - (static_cast<float>(y) + 0.5f) / h;
    const bool rowInBox = v >= kBoxBottom && v <= kBoxTop;
    // The installed bubble is erased by its row's plate colour.
    const Rgb erased = rowInBox ? in.baseRow(v) : Rgb{};
    const Line rear = in.two ? in.line((v - 0.59f) * kRearScale + 0.5f) : Line{true, nullptr, nullptr, 0, {}, 0, 0};
    const float frontV = in.two ? (v - 0.435f) * kFrontScale + 0.5f : v;
    const Line front = in.line((frontV - (0.5f + in.lift)) * in.inverseScaleY + 0.5f);
    for (int x = 0; x < width_; ++x, src += 4) {
      const float alpha = src[3];
      if (alpha <= 0) {
        out[x] = 0;
        continue;
      }
      const float u = (static_cast<float>(x) + 0.5f) * inverseWidth;
      const Rgb pixel{src[0], src[1], src[2]};
      const Rgb base = rowInBox && u >= kBoxLeft && u <= kBoxRight ? erased : alpha < 1 ? pixel * (1 / alpha) : pixel;
      Rgb ground = clamp01(base * in.plate);
      float frontU = u;
      if (in.two) {
        // The rear bubble takes a colour 35 % of the way towards the plate.
        ground = in.stamp((u - 0.59f) * kRearScale + 0.5f, rear, ground, 0.35f);
        frontU = (u - 0.425f) * kFrontScale + 0.5f;
      }
      // Gloss may push the face past white; a premultiplied pixel holds no more than its alpha.
      const Rgb rgb = clamp01(in.stamp((frontU - 0.5f) * in.inverseScaleX + 0.5f, front, ground, 0)) * alpha;
      out[x] = qRgba(byte(rgb.r), byte(rgb.g), byte(rgb.b), byte(alpha));
    }
  }
  return result;
}

}  // namespace kd
