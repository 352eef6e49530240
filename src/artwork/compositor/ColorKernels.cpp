/*
 * Colour operations over whole premultiplied ARGB32 images: two rewrite the pixels in place, the
 * third averages them. They differ in how they treat alpha. The matrix can mix alpha and offsets
 * into the colour, so it works on un-premultiplied components, while the rotation and the average
 * are linear and use the stored values as they are.
 */
#include "artwork/compositor/ColorKernels.h"

#include "artwork/compositor/PixelRows.h"

#include <cmath>

namespace kd {

void applyColorMatrix(QImage& image, const ColorMatrix& m) {
  Q_ASSERT(isPremultipliedArgb(image));
  const auto dot = [](const std::array<double, 4>& row, const double c[4]) {
    return row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + row[3] * c[3];
  };
  for (int y = 0, rows = image.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(image, y);
    for (int x = 0, columns = image.width(); x < columns; ++x) {
      const std::uint32_t p = row[x];
      const double alpha = (p >> 24) / 255.0;
      // Un-premultiplied components; a transparent pixel reads as transparent black.
      const double scale = alpha > 0 ? 1.0 / (255.0 * alpha) : 0.0;
      const double c[4] = {((p >> 16) & 0xff) * scale, ((p >> 8) & 0xff) * scale, (p & 0xff) * scale, alpha};
      // Alpha is settled first because the channels are multiplied by it. Clear pixels are not
      // skipped, as a positive bias[3] can make them visible.
      const double outAlpha = std::clamp(dot(m.a, c) + m.bias[3], 0.0, 1.0);
      const auto channel = [&](const std::array<double, 4>& r, double bias) {
        return static_cast<std::uint32_t>(unitToByte(std::clamp(dot(r, c) + bias, 0.0, 1.0) * outAlpha));
      };
      row[x] =
          packArgb(unitToByte(outAlpha), channel(m.r, m.bias[0]), channel(m.g, m.bias[1]), channel(m.b, m.bias[2]));
    }
  }
}

void rotateHue(QImage& image, double radians) {
  Q_ASSERT(isPremultipliedArgb(image));
  // The sine and cosine of an infinite or NaN angle are NaN, which would spoil the pixels.
  if (!std::isfinite(radians)) return;
  // Rodrigues' rotation about the unit grey axis (1, 1, 1) / √3.
  const double cosA = std::cos(radians);
  const double sinA = std::sin(radians);
  const double t = (1 - cosA) / 3;
  const double s = sinA / std::sqrt(3.0);
  // diagonal + plus + minus = cosA + 3t = 1, so greys stay as they are. At 120° both t and s are
  // 0.5, which leaves plus = 1 and the others 0: red turns to green.
  const double diagonal = cosA + t;
  const double plus = t + s;
  const double minus = t - s;
  // Rows of the matrix: out.r = d·r + minus·g + plus·b, and cyclically for g and b.
  for (int y = 0, rows = image.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(image, y);
    for (int x = 0, columns = image.width(); x < columns; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      if (a == 0) continue;
      // The rotation is linear, so it applies to premultiplied values directly.
      const double r = (p >> 16) & 0xff;
      const double g = (p >> 8) & 0xff;
      const double b = p & 0xff;
      // The ceiling is the pixel's alpha and not 255, so the result stays validly premultiplied.
      const double limit = a;
      const auto byte = [limit](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, limit) + 0.5); };
      row[x] = packArgb(a, byte(diagonal * r + minus * g + plus * b), byte(plus * r + diagonal * g + minus * b),
                        byte(minus * r + plus * g + diagonal * b));
    }
  }
}

// The result is premultiplied and in 0…1: an opaque white pixel beside a clear one gives 0.5 in
// all four places. An empty image would make the divisor zero.
std::array<double, 4> areaAverage(const QImage& image) {
  Q_ASSERT(isPremultipliedArgb(image) && !image.isNull());
  std::array<double, 4> sum{};
  for (int y = 0, rows = image.height(); y < rows; ++y) {
    const std::uint32_t* row = argbRow(image, y);
    std::uint64_t r = 0, g = 0, b = 0, a = 0;
    for (int x = 0, columns = image.width(); x < columns; ++x) {
      const std::uint32_t p = row[x];
      r += (p >> 16) & 0xff;
      g += (p >> 8) & 0xff;
      b += p & 0xff;
      a += p >> 24;
    }
    sum[0] += static_cast<double>(r);
    sum[1] += static_cast<double>(g);
    sum[2] += static_cast<double>(b);
    sum[3] += static_cast<double>(a);
  }
  // Casting the width first makes the whole product a double, so a large image cannot overflow
  // int.
  const double count = static_cast<double>(image.width()) * image.height() * 255.0;
  for (double& v : sum) v /= count;
  return sum;
}

}  // namespace kd
