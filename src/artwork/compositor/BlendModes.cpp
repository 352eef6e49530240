/*
 * Lays one premultiplied pixel or image over another. Both entry points take the colour out of its
 * alpha and hand it to composite, which returns a premultiplied result. It picks between plus
 * darker's own rule, blendColor for the mode that mixes channels, and blendComponent for the rest.
 * blendPixel stays in doubles, while blendOnto converts from and to bytes.
 */
#include "artwork/compositor/BlendModes.h"

#include "artwork/compositor/PixelRows.h"

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

double multiply(double b, double s) { return b * s; }
double screen(double b, double s) { return b + s - b * s; }
// Both halves give b at s = 0.5. For b = 0.2 and s = 0.8 the result is screen(0.2, 0.6) = 0.68.
double hardLight(double b, double s) { return s <= 0.5 ? multiply(b, 2 * s) : screen(b, 2 * s - 1); }

double softLight(double b, double s) {
  if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
  // The cubic and the square root meet at b = 0.25, where both are 0.5.
  const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
  return b + (2 * s - 1) * (d - b);
}

double luminosity(const std::array<double, 3>& c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; }

// Pulls the components towards their luminosity l, which keeps its value. {1.6, 0.6, 0.6} has l =
// 0.9, so the distances from it shrink by 0.1 / 0.7 and give {1, 0.857, 0.857}.
std::array<double, 3> clipColor(std::array<double, 3> c) {
  const double l = luminosity(c);
  const double n = std::min({c[0], c[1], c[2]});
  const double x = std::max({c[0], c[1], c[2]});
  for (double& v : c) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
  }
  return c;
}

}  // namespace

double blendComponent(ArtworkBlend blend, double b, double s) {
  switch (blend) {
    case ArtworkBlend::normal:
    // composite sends this mode to blendColor, because its channels depend on each other.
    case ArtworkBlend::color:
      return s;
    case ArtworkBlend::overlay:
      return hardLight(s, b);
    case ArtworkBlend::softLight:
      return softLight(b, s);
    case ArtworkBlend::multiply:
      return multiply(b, s);
    case ArtworkBlend::screen:
      return screen(b, s);
    case ArtworkBlend::linearBurn:
    case ArtworkBlend::plusDarker:
      // For plus darker this holds between opaque pixels; composite applies the rule with alphas
      // before it would get here.
      return std::max(0.0, b + s - 1);
    case ArtworkBlend::hardLight:
      return hardLight(b, s);
    case ArtworkBlend::difference:
      return std::abs(b - s);
  }
  return s;
}

std::array<double, 3> blendColor(const std::array<double, 3>& backdrop, const std::array<double, 3>& source) {
  const double shift = luminosity(backdrop) - luminosity(source);
  return clipColor({source[0] + shift, source[1] + shift, source[2] + shift});
}

namespace {

// The compositing rule on un-premultiplied colours with their alphas; the result is premultiplied.
PremultipliedRgba composite(ArtworkBlend blend, const std::array<double, 3>& cb, double ab,
                            const std::array<double, 3>& cs, double as) {
  if (blend == ArtworkBlend::plusDarker) {
    const double ao = std::min(1.0, as + ab);
    PremultipliedRgba out{0, 0, 0, ao};
    for (int i = 0; i < 3; ++i) out[i] = std::max(0.0, ao - as * (1 - cs[i]) - ab * (1 - cb[i]));
    return out;
  }
  std::array<double, 3> mixed{};
  if (blend == ArtworkBlend::color) {
    mixed = blendColor(cb, cs);
  } else {
    for (int i = 0; i < 3; ++i) mixed[i] = blendComponent(blend, cb[i], cs[i]);
  }
  PremultipliedRgba out{0, 0, 0, as + ab - as * ab};
  // Source where the backdrop is clear, backdrop where the source is clear, and the blend where
  // they overlap. Multiply with cb = 0.2, ab = 1, cs = 0.8 and as = 0.5 gives 0 + 0.1 + 0.5 × 0.16
  // = 0.18.
  for (int i = 0; i < 3; ++i) out[i] = as * cs[i] * (1 - ab) + ab * cb[i] * (1 - as) + as * ab * mixed[i];
  return out;
}

}  // namespace

PremultipliedRgba blendPixel(ArtworkBlend blend, const PremultipliedRgba& backdrop, const PremultipliedRgba& source) {
  // Un-premultiplied colours for the blend function; transparent pixels read as black.
  std::array<double, 3> cb{}, cs{};
  for (int i = 0; i < 3; ++i) {
    cb[i] = backdrop[3] > 0 ? backdrop[i] / backdrop[3] : 0;
    cs[i] = source[3] > 0 ? source[i] / source[3] : 0;
  }
  return composite(blend, cb, backdrop[3], cs, source[3]);
}

void blendOnto(QImage& backdrop, const QImage& source, ArtworkBlend blend, QPoint at) {
  // Q_ASSERT does nothing in release builds, so callers must meet both conditions themselves: the
  // row pointers below are used without a further check.
  Q_ASSERT(isPremultipliedArgb(backdrop) && isPremultipliedArgb(source));
  Q_ASSERT(backdrop.rect().contains(QRect(at, source.size())));
  const std::array<double, 256>& inverse = inverseAlphas();
  const auto colour = [&inverse](std::uint32_t p) {
    const double f = inverse[p >> 24];
    return std::array<double, 3>{((p >> 16) & 0xff) * f, ((p >> 8) & 0xff) * f, (p & 0xff) * f};
  };
  constexpr double kByte = 1.0 / 255;
  for (int y = 0, rows = source.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(backdrop, y + at.y()) + at.x();
    const std::uint32_t* in = argbRow(source, y);
    for (int x = 0, columns = source.width(); x < columns; ++x) {
      const std::uint32_t s = in[x];
      if ((s >> 24) == 0) continue;  // a transparent source leaves the backdrop as it is
      const std::uint32_t b = row[x];
      const PremultipliedRgba o = composite(blend, colour(b), (b >> 24) * kByte, colour(s), (s >> 24) * kByte);
      const std::uint8_t alpha = unitToByte(o[3]);
      // Colour and alpha are rounded separately; the cap keeps a channel from ending above its
      // alpha, which premultiplied ARGB32 does not allow.
      const auto channel = [&](double v) { return std::min<std::uint32_t>(unitToByte(v), alpha); };
      row[x] = packArgb(alpha, channel(o[0]), channel(o[1]), channel(o[2]));
    }
  }
}

}  // namespace kd
