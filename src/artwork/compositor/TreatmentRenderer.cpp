#include "artwork/compositor/TreatmentRenderer.h"

#include "artwork/compositor/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kd {

namespace {

using Rgb = TreatmentRenderer::Rgb;

double dot(const Rgb& a, const Rgb& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double radiusOf(const ColorReplacement& r) { return r.range * 0.53 + 0.085; }

// The smoothstep weight at a colour distance: 1 within half the radius, 0 from the radius on.
double weightAt(double distance, double radius) {
  const double x = std::clamp((1 - distance / radius) * 2, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// An active replacement prepared once per call for the pixel loop.
struct Prepared {
  Rgb source;
  Rgb target;
  double sourceLuma;
  double radius;
};

// The weight of a prepared replacement on `c` of brightness `u`; pixels at or beyond a
// positive radius are turned away before the square root.
double preparedWeight(const Prepared& r, const Rgb& c, double u) {
  const Rgb d = {c[0] - r.source[0], c[1] - r.source[1], c[2] - r.source[2]};
  const double l = u - r.sourceLuma;
  const double brightness = 0.68 * std::abs(l);
  const double chroma = (d[0] - l) * (d[0] - l) + (d[1] - l) * (d[1] - l) + (d[2] - l) * (d[2] - l);
  if (r.radius > 0) {
    const double slack = r.radius - brightness;
    if (slack <= 0 || chroma >= slack * slack) return 0;
  }
  return weightAt(brightness + std::sqrt(chroma), r.radius);
}

// The target shaded by how much brighter or darker the pixel is than the source.
Rgb shadedTarget(const Prepared& r, double brightness) {
  const double d = r.sourceLuma;
  Rgb t = r.target;
  const double difference = brightness - d;
  if (difference < 0) {
    const double f = std::max(difference / std::max(d, 0.08) + 1, 0.0);
    for (double& v : t) v *= f;
  } else {
    const double f = std::min(difference / std::max(1 - d, 0.08), 1.0);
    for (double& v : t) v += f * (1 - v);
  }
  return t;
}

Rgb replaced(const Rgb& c, double brightness, const std::vector<Prepared>& active) {
  Rgb out = c;
  double best = 0;
  for (const Prepared& r : active) {
    const double w = preparedWeight(r, c, brightness);
    if (!(w > best)) continue;  // the earlier replacement wins a tie; a NaN weight never wins
    const Rgb t = shadedTarget(r, brightness);
    for (int k = 0; k < 3; ++k) out[k] = c[k] + (t[k] - c[k]) * w;
    best = w;
  }
  return out;
}

// Runs `recolour` (premultiplied bytes and alpha in, colour bytes out) over every pixel with
// alpha above 0. Artwork repeats its colours a lot, so the last result of each of 4096 slots
// of pixel values is kept: the input pixel (never 0, since alpha 0 is skipped) and the output.
template <class Recolour>
void recolourPixels(std::span<std::uint8_t> bytes, Recolour recolour) {
  std::vector<std::uint64_t> recent(4096, 0);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    const int a = bytes[i + 3];
    if (a == 0) continue;
    std::uint32_t pixel;
    std::memcpy(&pixel, &bytes[i], 4);
    std::uint64_t& slot = recent[(pixel * 2654435761u) >> 20];
    if (slot >> 32 != pixel) {
      recolour(&bytes[i], a);
      std::uint32_t result;
      std::memcpy(&result, &bytes[i], 4);
      slot = (static_cast<std::uint64_t>(pixel) << 32) | result;
    }
    const auto out = static_cast<std::uint32_t>(slot);
    std::memcpy(&bytes[i], &out, 4);
  }
}

}  // namespace

double TreatmentRenderer::distance(const Rgb& a, const Rgb& b) {
  const Rgb d = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  const double l = dot(luma, d);
  return 0.68 * std::abs(l) + std::sqrt((d[0] - l) * (d[0] - l) + (d[1] - l) * (d[1] - l) + (d[2] - l) * (d[2] - l));
}

double TreatmentRenderer::weight(const Rgb& colour, const ColorReplacement& replacement) {
  return weightAt(distance(colour, replacement.source.rgb()), radiusOf(replacement));
}

void TreatmentRenderer::recolor(IconPixels& pixels, const ArtworkTreatment& treatment) {
  if (treatment.mode == ArtworkColorMode::inks) {
    // clamp(dark + (light − dark) × u, 0, 1) × a without dividing by alpha:
    // clamp(dark × a + (light − dark) × (luma · colour bytes), 0, a).
    const Rgb dark = treatment.dark.rgb();
    const Rgb light = treatment.light.rgb();
    const Rgb span = {light[0] - dark[0], light[1] - dark[1], light[2] - dark[2]};
    recolourPixels(pixels.bytes(), [&](std::uint8_t* p, int alpha) {
      const double a = alpha;
      const double brightness = luma[0] * p[0] + luma[1] * p[1] + luma[2] * p[2];
      for (std::size_t k = 0; k < 3; ++k) {
        const double v = dark[k] * a + span[k] * brightness;
        p[k] = v > 0 ? static_cast<std::uint8_t>(std::min(v, a) + 0.5) : 0;
      }
    });
    return;
  }
  if (treatment.mode != ArtworkColorMode::replace) return;
  std::vector<Prepared> active;
  for (const ColorReplacement& r : treatment.replacements) {
    if (r.target == r.source) continue;
    active.push_back({r.source.rgb(), r.target.rgb(), dot(luma, r.source.rgb()), radiusOf(r)});
  }
  const std::array<double, 256>& inverses = inverseAlphas();
  recolourPixels(pixels.bytes(), [&](std::uint8_t* p, int a) {
    const double inverse = inverses[static_cast<std::size_t>(a)];
    const Rgb c = {p[0] * inverse, p[1] * inverse, p[2] * inverse};
    const Rgb out = replaced(c, dot(luma, c), active);
    for (std::size_t k = 0; k < 3; ++k) p[k] = unitToByte(out[k], a);
  });
}

QImage TreatmentRenderer::render(const QImage& image, const ArtworkTreatment& treatment, int side) {
  if (!treatment.needsRendering()) return image;
  std::optional<IconPixels> pixels = IconPixels::make(image, side);
  if (!pixels) return image;
  recolor(*pixels, treatment);
  QImage result = std::move(*pixels).image(image.deviceIndependentSize());
  return result.isNull() ? image : result;
}

}  // namespace kd
