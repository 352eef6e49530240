// Resampling of premultiplied ARGB32 images.
#pragma once

#include <QImage>

namespace kd {

// The image resampled to width × height with a three-lobe Lanczos filter in two separable
// passes (widened by the scale factor when shrinking, so downscales stay sharp without
// aliasing); samples beyond the border repeat the edge pixel.
// Requires: premultiplied ARGB32; width and height ≥ 1.
QImage lanczosScale(const QImage& image, int width, int height);

}  // namespace kd
