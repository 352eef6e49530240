// The blend modes with which a paint is laid over artwork: the separable blend functions
// and the non-separable "Color" of the compositing and blending standard, plus linear burn
// and plus darker, combined with the general source-over compositing of premultiplied
// pixels.
#pragma once

#include "artwork/records/Paints.h"

#include <QImage>

#include <array>

namespace kd {

// A premultiplied pixel: red, green, blue, alpha in 0…1.
using PremultipliedRgba = std::array<double, 4>;

// B(Cb, Cs) of a separable mode on un-premultiplied components in 0…1 (for `color`, the
// component formula does not apply: use blendColor).
double blendComponent(ArtworkBlend blend, double backdrop, double source);

// The non-separable "Color": the source's hue and saturation with the backdrop's luminosity.
std::array<double, 3> blendColor(const std::array<double, 3>& backdrop, const std::array<double, 3>& source);

// The source laid over the backdrop: co = cs (1 − αb) + cb (1 − αs) + αs αb B(Cb, Cs),
// αo = αs + αb − αs αb; plus darker uses its own rule, max(0, αo − (αs − cs) − (αb − cb))
// with αo = min(1, αs + αb).
PremultipliedRgba blendPixel(ArtworkBlend blend, const PremultipliedRgba& backdrop, const PremultipliedRgba& source);

// Lays `source` over `backdrop` in place with blendPixel, its top-left pixel at `at`.
// Requires: both premultiplied ARGB32; `source` placed at `at` lies inside `backdrop`.
void blendOnto(QImage& backdrop, const QImage& source, ArtworkBlend blend, QPoint at = {});

}  // namespace kd
