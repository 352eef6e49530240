/*
 * Blends images in place, row by row, using integer arithmetic on the packed channels. Source-in
 * and plus-lighter share one rounded byte multiply, while the mask mix weighs two pixels in a
 * single division. The size and format requirements are checked only by Q_ASSERT, so callers must
 * meet them in builds where it is disabled.
 */
#include "artwork/CompositeKernels.h"

#include "artwork/PixelRows.h"

#include <algorithm>

namespace kd {

namespace {

// x × m / 255 for bytes, rounded to nearest (the exact form of the classic 8-bit multiply).
inline std::uint32_t multiplyBytes(std::uint32_t x, std::uint32_t m) {
  // For 255 × 255, t is 65153 and the result is (65153 + 254) >> 8 = 255, so a full multiplier
  // leaves a byte unchanged.
  const std::uint32_t t = x * m + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

void sourceIn(QImage& image, const QImage& mask) {
  Q_ASSERT(isPremultipliedArgb(image) && isPremultipliedArgb(mask) && image.size() == mask.size());
  for (int y = 0, rows = image.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(image, y);
    const std::uint32_t* m = argbRow(mask, y);
    for (int x = 0, columns = image.width(); x < columns; ++x) {
      const std::uint32_t alpha = m[x] >> 24;
      const std::uint32_t p = row[x];
      // Alpha and colours shrink by the same factor, which keeps the pixel premultiplied. The
      // mask's own colours play no part.
      row[x] = packArgb(multiplyBytes(p >> 24, alpha), multiplyBytes((p >> 16) & 0xff, alpha),
                        multiplyBytes((p >> 8) & 0xff, alpha), multiplyBytes(p & 0xff, alpha));
    }
  }
}

void plusLighter(QImage& target, const QImage& layer, double opacity) {
  Q_ASSERT(isPremultipliedArgb(target) && isPremultipliedArgb(layer) && target.size() == layer.size());
  // Opacity becomes a byte once, before the loops: 0.5 gives 128.
  const auto o = static_cast<std::uint32_t>(std::clamp(opacity, 0.0, 1.0) * 255.0 + 0.5);
  for (int y = 0, rows = target.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(target, y);
    const std::uint32_t* l = argbRow(layer, y);
    for (int x = 0, columns = target.width(); x < columns; ++x) {
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((row[x] >> shift) & 0xff) + multiplyBytes((l[x] >> shift) & 0xff, o);
        // The cap keeps a sum from carrying into the neighbouring channel.
        out |= std::min<std::uint32_t>(sum, 255) << shift;
      }
      row[x] = out;
    }
  }
}

void mixThroughMask(QImage& after, const QImage& before, const QImage& mask, QPoint at) {
  Q_ASSERT(isPremultipliedArgb(after) && isPremultipliedArgb(before) && isGrey(mask));
  Q_ASSERT(before.size() == mask.size() && after.rect().contains(QRect(at, before.size())));
  for (int y = 0, rows = before.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(after, y + at.y()) + at.x();
    const std::uint32_t* old = argbRow(before, y);
    const uchar* m = mask.constScanLine(y);
    for (int x = 0, columns = before.width(); x < columns; ++x) {
      const std::uint32_t keep = m[x];
      // Both shortcuts give exactly what the mix would: a full mask keeps the new pixel, and equal
      // pixels mix to themselves.
      if (keep == 255 || row[x] == old[x]) continue;
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t a = (row[x] >> shift) & 0xff;
        const std::uint32_t b = (old[x] >> shift) & 0xff;
        // The weights add up to 255, so the result fits a byte, and 127 rounds to nearest: 200
        // over 100 with keep 128 gives 38427 / 255 = 150.
        out |= ((a * keep + b * (255 - keep) + 127) / 255) << shift;
      }
      row[x] = out;
    }
  }
}

}  // namespace kd
