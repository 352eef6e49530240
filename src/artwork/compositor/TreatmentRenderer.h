// Recolouring artwork for the "Replace Colors" and "Two Inks" treatments: a perceptual
// colour distance, the weight with which a replacement takes hold of a colour, and the
// renderer itself. Colours are un-premultiplied sRGB triples in 0…1.
#pragma once

#include "artwork/compositor/IconPixels.h"
#include "artwork/records/ArtworkTreatment.h"

#include <QImage>

#include <array>

namespace kd {

struct TreatmentRenderer {
  using Rgb = std::array<double, 3>;

  // Rec. 709 luminance weights of red, green and blue.
  static constexpr Rgb luma = {0.2126, 0.7152, 0.0722};
  static constexpr int defaultSide = 1024;

  // 0.68 × |brightness difference| + the length of the difference with brightness removed.
  static double distance(const Rgb& a, const Rgb& b);

  // How strongly `replacement` takes hold of `colour`, 0…1: 1 within half of the radius
  // range × 0.53 + 0.085 from the source, falling smoothly to 0 at the radius.
  static double weight(const Rgb& colour, const ColorReplacement& replacement);

  // `image` recoloured by the treatment at side × side pixels, measuring what `image`
  // measures. The very input image when the treatment needs no rendering or the input
  // cannot be rasterised; never null for a non-null input.
  static QImage render(const QImage& image, const ArtworkTreatment& treatment, int side = defaultSide);

  // The pixel pass of render on a raster, in place: alpha bytes never change, pixels with
  // alpha 0 keep all four bytes.
  static void recolor(IconPixels& pixels, const ArtworkTreatment& treatment);
};

}  // namespace kd
