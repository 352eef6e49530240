/*
 * Recolours an image either by mapping brightness onto a range between two inks or by moving
 * colours near chosen sources towards their targets. Rendering copies the image into a pixel
 * buffer, recolours that and converts it back, returning the input image if either conversion
 * fails. In replace mode, each pixel's distance to a source becomes a weight, and the strongest
 * replacement alone decides the result.
 */
#include "artwork/TreatmentRenderer.h"

#include "artwork/PixelRows.h"

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

using Rgb = TreatmentRenderer::Rgb;

double dot(const Rgb& a, const Rgb& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The target of a replacement shaded by how much brighter or darker the pixel is than
// the replacement's source.
Rgb shadedTarget(const ColorReplacement& r, double brightness) {
  const double d = dot(TreatmentRenderer::luma, r.source.rgb());
  Rgb t = r.target.rgb();
  const double difference = brightness - d;
  if (difference < 0) {
    // A pixel at brightness 0.25 against a source at 0.5 gets f = 0.5, halving the target's
    // channels. The floor of 0.08 avoids dividing by almost nothing for a near-black source.
    const double f = std::max(difference / std::max(d, 0.08) + 1, 0.0);
    for (double& v : t) v *= f;
  } else {
    // The mirror case moves the target towards white: brightness 0.75 against 0.5 gives f = 0.5,
    // half of the way.
    const double f = std::min(difference / std::max(1 - d, 0.08), 1.0);
    for (double& v : t) v += f * (1 - v);
  }
  return t;
}

Rgb replaced(const Rgb& c, double brightness, const std::vector<ColorReplacement>& active) {
  Rgb out = c;
  double best = 0;
  for (const ColorReplacement& r : active) {
    const double w = TreatmentRenderer::weight(c, r);
    if (!(w > best)) continue;  // the earlier replacement wins a tie; a NaN weight never wins
    const Rgb t = shadedTarget(r, brightness);
    // Blends from the original colour, not from the previous winner, so replacements never add up.
    for (int k = 0; k < 3; ++k) out[k] = c[k] + (t[k] - c[k]) * w;
    best = w;
  }
  return out;
}

}  // namespace

double TreatmentRenderer::distance(const Rgb& a, const Rgb& b) {
  const Rgb d = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  const double l = dot(luma, d);
  // The difference is split into brightness and what remains once that is taken from each channel.
  // Brightness counts for less, so shades of one colour stay closer together than different hues.
  return 0.68 * std::abs(l) + std::sqrt((d[0] - l) * (d[0] - l) + (d[1] - l) * (d[1] - l) + (d[2] - l) * (d[2] - l));
}

double TreatmentRenderer::weight(const Rgb& colour, const ColorReplacement& replacement) {
  const double radius = replacement.range * 0.53 + 0.085;
  // The weight is 1 up to half the radius and 0 from the radius outwards, with a smooth step
  // between: at three quarters of the radius, x is 0.5 and so is the weight.
  const double x = std::clamp((1 - distance(colour, replacement.source.rgb()) / radius) * 2, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

void TreatmentRenderer::recolor(IconPixels& pixels, const ArtworkTreatment& treatment) {
  const ArtworkColorMode mode = treatment.mode;
  if (mode != ArtworkColorMode::replace && mode != ArtworkColorMode::inks) return;
  std::vector<ColorReplacement> active;
  // An entry that maps a colour to itself is dropped, or it could win over one that changes
  // something.
  std::copy_if(treatment.replacements.begin(), treatment.replacements.end(), std::back_inserter(active),
               [](const ColorReplacement& r) { return r.target != r.source; });
  const Rgb dark = treatment.dark.rgb();
  const Rgb light = treatment.light.rgb();
  const Rgb span = {light[0] - dark[0], light[1] - dark[1], light[2] - dark[2]};

  std::span<std::uint8_t> bytes = pixels.bytes();
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    const int a = bytes[i + 3];
    // A fully transparent pixel has no colour to recover, and its alpha would divide by zero
    // below.
    if (a == 0) continue;
    // Dividing by alpha undoes the premultiplication: byte 64 at alpha 128 is 0.5. The alpha byte
    // itself is never written.
    const double inverse = 1.0 / a;
    const Rgb c = {bytes[i] * inverse, bytes[i + 1] * inverse, bytes[i + 2] * inverse};
    const double u = dot(luma, c);
    Rgb out;
    if (mode == ArtworkColorMode::inks) {
      for (int k = 0; k < 3; ++k) out[k] = dark[k] + span[k] * u;
    } else {
      out = replaced(c, u, active);
    }
    for (int k = 0; k < 3; ++k) bytes[i + k] = unitToByte(out[k], a);
  }
}

QImage TreatmentRenderer::render(const QImage& image, const ArtworkTreatment& treatment, int side) {
  if (!treatment.needsRendering()) return image;
  std::optional<IconPixels> pixels = IconPixels::make(image, side);
  if (!pixels) return image;
  recolor(*pixels, treatment);
  QImage result = pixels->image(image.deviceIndependentSize());
  return result.isNull() ? image : result;
}

}  // namespace kd
