/*
 * Blends whole images pixel by pixel, working on packed 32-bit values with byte arithmetic. The
 * kernels that change an image write into their first argument; the activity difference returns a
 * new image instead. The two row-range kernels share one helper that turns fractional edges into a
 * coverage byte per row, and mix their result with the old pixel by that coverage. Sizes and
 * formats are checked by assertions only, so callers must meet them in release builds too.
 */
#include "artwork/compositor/CompositeKernels.h"

#include "artwork/compositor/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace kd {

namespace {

// x × m / 255 for bytes, rounded to nearest (the exact form of the classic 8-bit multiply).
inline std::uint32_t multiplyBytes(std::uint32_t x, std::uint32_t m) {
  // For 255 × 128, t is 32768, and (32768 + 128) >> 8 gives 128. Full scale therefore keeps the
  // other factor unchanged.
  const std::uint32_t t = x * m + 128;
  return (t + (t >> 8)) >> 8;
}

// Calls `row(y, coverage)` for each pixel row that [top, bottom) covers, with the part of the
// row it covers as a byte.
template <class Row>
void coveredRows(const QImage& image, double top, double bottom, Row row) {
  const double from = std::clamp(top, 0.0, static_cast<double>(image.height()));
  const double to = std::clamp(bottom, 0.0, static_cast<double>(image.height()));
  // Written as a negated comparison so that a NaN edge, which passes through the clamp, covers no
  // rows, just like an empty or reversed range.
  if (!(to > from)) return;
  for (int y = static_cast<int>(from); y < to; ++y) {
    // From 1.25 to 3.5, row 1 is covered by 0.75 (byte 191), row 2 fully (255) and row 3 by half
    // (128).
    const double covered = std::min(to, y + 1.0) - std::max(from, static_cast<double>(y));
    const auto coverage = static_cast<std::uint32_t>(covered * 255 + 0.5);
    if (coverage > 0) row(y, coverage);
  }
}

inline std::uint32_t mixPixels(std::uint32_t to, std::uint32_t from, std::uint32_t coverage) {
  return coverage == 255 ? to : interpolate255(to, coverage, from, 255 - coverage);
}

}  // namespace

void sourceIn(QImage& image, const QImage& mask) {
  Q_ASSERT(isPremultipliedArgb(image) && isPremultipliedArgb(mask) && image.size() == mask.size());
  for (int y = 0, rows = image.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(image, y);
    const std::uint32_t* m = argbRow(mask, y);
    for (int x = 0, columns = image.width(); x < columns; ++x) {
      // Only the mask's alpha counts, not its colour. All four channels are scaled by the same
      // byte, so colours stay within their alpha.
      const std::uint32_t alpha = m[x] >> 24;
      const std::uint32_t p = row[x];
      row[x] = packArgb(multiplyBytes(p >> 24, alpha), multiplyBytes((p >> 16) & 0xff, alpha),
                        multiplyBytes((p >> 8) & 0xff, alpha), multiplyBytes(p & 0xff, alpha));
    }
  }
}

void plusLighter(QImage& target, const QImage& layer, double opacity) {
  Q_ASSERT(isPremultipliedArgb(target) && isPremultipliedArgb(layer) && target.size() == layer.size());
  const auto o = static_cast<std::uint32_t>(std::clamp(opacity, 0.0, 1.0) * 255.0 + 0.5);
  for (int y = 0, rows = target.height(); y < rows; ++y) {
    std::uint32_t* row = argbRow(target, y);
    const std::uint32_t* l = argbRow(layer, y);
    for (int x = 0, columns = target.width(); x < columns; ++x) {
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((row[x] >> shift) & 0xff) + multiplyBytes((l[x] >> shift) & 0xff, o);
        // Capping each sum before the shift keeps a carry from spilling into the next channel:
        // 0x80 + 0x80 would otherwise set a bit of its neighbour.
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
      // Pixels the drawing left alone need no mixing. The others are overwritten here, which is
      // why the old ones must come from a separate image.
      if (row[x] != old[x]) row[x] = mixPixels(row[x], old[x], m[x]);
    }
  }
}

void fillRowsSourceAtop(QImage& image, double top, double bottom, QRgb colour) {
  Q_ASSERT(isPremultipliedArgb(image));
  const std::uint32_t rest = 255 - (colour >> 24);
  coveredRows(image, top, bottom, [&](int y, std::uint32_t coverage) {
    std::uint32_t* row = argbRow(image, y);
    for (int x = 0, columns = image.width(); x < columns; ++x) {
      // co = cs × αb + cb × (1 − αs); the alpha comes out as αb, so transparent pixels stay.
      const std::uint32_t p = row[x];
      if (p < 0x01000000) continue;
      // The two weights can add up to more than 255, yet no channel overflows: with colour ≤ αs
      // and pixel ≤ αb, the sum is at most αs × αb + αb × (255 − αs) = 255 × αb. This relies on
      // both being premultiplied.
      const std::uint32_t atop = interpolate255(colour, p >> 24, p, rest);
      row[x] = coverage == 255 ? atop : mixPixels(atop, p, coverage);
    }
  });
}

void copyRows(QImage& image, const QImage& source, double top, double bottom) {
  Q_ASSERT(isPremultipliedArgb(image) && isPremultipliedArgb(source) && image.size() == source.size());
  coveredRows(image, top, bottom, [&](int y, std::uint32_t coverage) {
    std::uint32_t* row = argbRow(image, y);
    const std::uint32_t* in = argbRow(source, y);
    if (coverage == 255) {
      // Copies only the pixels, 4 bytes each, and not the padding a row may have.
      std::memcpy(row, in, static_cast<std::size_t>(image.width()) * 4);
      return;
    }
    for (int x = 0, columns = image.width(); x < columns; ++x) row[x] = mixPixels(in[x], row[x], coverage);
  });
}

QImage activityDifference(const QImage& current, const QImage& idle, const QImage& replacement) {
  Q_ASSERT(isPremultipliedArgb(current) && isPremultipliedArgb(idle) && isPremultipliedArgb(replacement));
  Q_ASSERT(current.size() == idle.size() && current.size() == replacement.size());
  QImage out(current.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0, rows = out.height(); y < rows; ++y) {
    const std::uint32_t* c = argbRow(current, y);
    const std::uint32_t* i = argbRow(idle, y);
    const std::uint32_t* r = argbRow(replacement, y);
    std::uint32_t* row = argbRow(out, y);
    for (int x = 0, columns = out.width(); x < columns; ++x) {
      auto channel = [&](int shift) {
        // Signed arithmetic is needed because the sum can fall below 0: replacement 0x10 with
        // current 0x00 and idle 0x80 gives −112, clamped to 0.
        const int sum = int((r[x] >> shift) & 0xff) + int((c[x] >> shift) & 0xff) - int((i[x] >> shift) & 0xff);
        return std::uint32_t(std::clamp(sum, 0, 255));
      };
      // Alpha comes first because it is the upper limit for the three colours.
      const std::uint32_t alpha = channel(24);
      row[x] = packArgb(alpha, std::min(channel(16), alpha), std::min(channel(8), alpha), std::min(channel(0), alpha));
    }
  }
  return out;
}

}  // namespace kd
