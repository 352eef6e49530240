// Kernels over one-channel 8-bit masks (QImage::Format_Grayscale8): the alpha of an image
// as grey, a threshold, a circular minimum (erosion) and a Gaussian blur. Outside the image
// counts as black, so shapes touching the border shrink and fade there too.
#pragma once

#include <QImage>

namespace kd {

// A grey mask whose brightness is the alpha of `image`.
// Requires: premultiplied ARGB32.
QImage alphaToGrey(const QImage& image);

// White where the value exceeds `level` (0…1), black elsewhere. Requires: Grayscale8.
void threshold(QImage& mask, double level);

// Each pixel becomes the minimum over the disk of `radius` pixels around it.
// Requires: Grayscale8; radius ≥ 0.
QImage morphologyMinimum(const QImage& mask, double radius);

// Gaussian blur with standard deviation `sigma` pixels, in two separable passes.
// Requires: Grayscale8; sigma ≥ 0.
QImage gaussianBlur(const QImage& mask, double sigma);

// The same blur over each channel of a colour picture.
// Requires: premultiplied ARGB32; sigma ≥ 0.
QImage gaussianBlurChannels(const QImage& image, double sigma);

}  // namespace kd
