// Colour kernels over premultiplied ARGB32 images: a 4 × 5 colour matrix, a hue rotation
// and the average colour of an area.
#pragma once

#include <QImage>

#include <array>

namespace kd {

// out = (r · c, g · c, b · c, a · c) + bias, where c = (red, green, blue, alpha) is the
// un-premultiplied source pixel in 0…1; the result is clamped to 0…1 and premultiplied.
struct ColorMatrix {
  std::array<double, 4> r{1, 0, 0, 0};
  std::array<double, 4> g{0, 1, 0, 0};
  std::array<double, 4> b{0, 0, 1, 0};
  std::array<double, 4> a{0, 0, 0, 1};
  std::array<double, 4> bias{0, 0, 0, 0};
};

// Requires: premultiplied ARGB32.
void applyColorMatrix(QImage& image, const ColorMatrix& matrix);

// Rotates every colour about the grey axis by `radians` (positive turns red towards green),
// keeping greys and alpha; components that leave the cube are clamped. An angle that is not
// finite changes nothing.
// Requires: premultiplied ARGB32.
void rotateHue(QImage& image, double radians);

// The mean of every pixel's premultiplied (red, green, blue, alpha) in 0…1.
// Requires: premultiplied ARGB32, not empty.
std::array<double, 4> areaAverage(const QImage& image);

}  // namespace kd
