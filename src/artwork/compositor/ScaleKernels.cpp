/*
 * Resizes an image by weighting nearby source pixels, first along the rows and then along the
 * columns. Each axis gets a table with one entry per output coordinate, worked out once and reused
 * for every line, since the weights depend on the coordinate alone. The first pass writes an
 * intermediate image of the new width and the old height, which the second pass reads down its
 * columns. Both passes share one pixel filter, so the intermediate is already rounded to bytes
 * with its colours held within alpha.
 */
#include "artwork/compositor/ScaleKernels.h"

#include "artwork/compositor/PixelRows.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kd {

namespace {

constexpr int kLobes = 3;

// The product sinc(x) · sinc(x / 3); 0 is answered apart because the quotient would be 0 / 0
// there.
double lanczos(double x) {
  if (x == 0) return 1;
  if (std::abs(x) >= kLobes) return 0;
  const double px = std::numbers::pi * x;
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The taps of one output coordinate: first source index and normalised weights.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Taps> tapsFor(int from, int to) {
  const double scale = static_cast<double>(to) / from;
  const double support = scale < 1 ? kLobes / scale : kLobes;
  const double stretch = scale < 1 ? scale : 1;
  std::vector<Taps> taps(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    const double centre = (i + 0.5) / scale - 0.5;
    const int first = static_cast<int>(std::floor(centre - support)) + 1;
    const int last = static_cast<int>(std::ceil(centre + support)) - 1;
    Taps& t = taps[static_cast<size_t>(i)];
    t.first = first;
    double sum = 0;
    for (int j = first; j <= last; ++j) {
      const double w = lanczos((j - centre) * stretch);
      t.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    // The sampled weights need not add up to 1; without this division flat areas would change in
    // brightness.
    for (float& w : t.weights) w = static_cast<float>(w / sum);
  }
  return taps;
}

// Accumulates one output pixel from the taps along a line of pixels reached by `at`.
template <class At>
std::uint32_t filterPixel(const Taps& t, int count, At at) {
  float channels[4] = {0, 0, 0, 0};
  for (size_t k = 0; k < t.weights.size(); ++k) {
    // Taps may point outside the line, such as -5 at the left border.
    const int j = std::clamp(t.first + static_cast<int>(k), 0, count - 1);
    const std::uint32_t p = at(j);
    const float w = t.weights[k];
    channels[0] += w * static_cast<float>(p >> 24);
    channels[1] += w * static_cast<float>((p >> 16) & 0xff);
    channels[2] += w * static_cast<float>((p >> 8) & 0xff);
    channels[3] += w * static_cast<float>(p & 0xff);
  }
  // Lanczos rings below 0 and above 255; colours may not exceed alpha.
  const auto alpha = static_cast<std::uint32_t>(std::clamp(channels[0], 0.0f, 255.0f) + 0.5f);
  const auto colour = [alpha](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, static_cast<float>(alpha)) + 0.5f);
  };
  return packArgb(alpha, std::min(colour(channels[1]), alpha), std::min(colour(channels[2]), alpha),
                  std::min(colour(channels[3]), alpha));
}

}  // namespace

QImage lanczosScale(const QImage& image, int width, int height) {
  Q_ASSERT(isPremultipliedArgb(image) && width >= 1 && height >= 1);
  const int sourceWidth = image.width();
  const int sourceHeight = image.height();
  const std::vector<Taps> across = tapsFor(sourceWidth, width);
  const std::vector<Taps> down = tapsFor(sourceHeight, height);

  QImage wide(width, sourceHeight, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < sourceHeight; ++y) {
    const std::uint32_t* in = argbRow(image, y);
    std::uint32_t* out = argbRow(wide, y);
    for (int x = 0; x < width; ++x) {
      out[x] = filterPixel(across[static_cast<size_t>(x)], sourceWidth, [in](int j) { return in[j]; });
    }
  }
  const QImage& rows = wide;
  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* out = argbRow(result, y);
    const Taps& t = down[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      out[x] = filterPixel(t, sourceHeight, [&rows, x](int j) { return argbRow(rows, j)[x]; });
    }
  }
  return result;
}

}  // namespace kd
