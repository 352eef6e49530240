#include "artwork/compositor/MaskKernels.h"

#include "artwork/compositor/PixelRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kd {

namespace {

QImage blankLike(const QImage& mask) {
  QImage out(mask.size(), QImage::Format_Grayscale8);
  out.fill(0);
  return out;
}

// Sliding minimum of width 2w + 1 over one row (van Herk / Gil-Werman), outside = 0.
void rowMinimum(const uchar* in, int n, int w, uchar* out, std::vector<uchar>& prefix, std::vector<uchar>& suffix) {
  if (w == 0) {
    std::copy(in, in + n, out);
    return;
  }
  const int block = 2 * w + 1;
  // Pad w zeros on each side; blocks of `block` samples over the padded row.
  const int padded = n + 2 * w;
  const int total = (padded + block - 1) / block * block;
  prefix.assign(static_cast<size_t>(total), 0);
  suffix.assign(static_cast<size_t>(total), 0);
  const auto sample = [&](int i) -> uchar { return (i < w || i >= w + n) ? 0 : in[i - w]; };
  for (int start = 0; start < total; start += block) {
    prefix[static_cast<size_t>(start)] = sample(start);
    for (int i = start + 1; i < start + block; ++i) {
      prefix[static_cast<size_t>(i)] = std::min(prefix[static_cast<size_t>(i - 1)], sample(i));
    }
    suffix[static_cast<size_t>(start + block - 1)] = sample(start + block - 1);
    for (int i = start + block - 2; i >= start; --i) {
      suffix[static_cast<size_t>(i)] = std::min(suffix[static_cast<size_t>(i) + 1], sample(i));
    }
  }
  // The window of output x covers padded indices x … x + 2w.
  for (int x = 0; x < n; ++x) {
    out[x] = std::min(suffix[static_cast<size_t>(x)], prefix[static_cast<size_t>(x) + 2 * static_cast<size_t>(w)]);
  }
}

std::vector<float> gaussianWeights(double sigma) {
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> weights(static_cast<size_t>(2 * radius + 1));
  double sum = 0;
  for (size_t k = 0; k < weights.size(); ++k) {
    const int i = static_cast<int>(k) - radius;
    const double w = std::exp(-0.5 * i * i / (sigma * sigma));
    weights[k] = static_cast<float>(w);
    sum += w;
  }
  for (float& w : weights) w = static_cast<float>(w / sum);
  return weights;
}

// The smallest rectangle holding every non-zero pixel; empty for an all-black mask.
QRect litBox(const QImage& mask) {
  int top = mask.height(), bottom = -1, left = mask.width(), right = -1;
  for (int y = 0, rows = mask.height(); y < rows; ++y) {
    const uchar* row = mask.constScanLine(y);
    int first = 0, last = mask.width() - 1;
    while (first <= last && row[first] == 0) ++first;
    if (first > last) continue;
    while (row[last] == 0) --last;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

QImage alphaToGrey(const QImage& image) {
  Q_ASSERT(isPremultipliedArgb(image));
  QImage out(image.size(), QImage::Format_Grayscale8);
  for (int y = 0, rows = image.height(); y < rows; ++y) {
    const std::uint32_t* in = argbRow(image, y);
    uchar* row = out.scanLine(y);
    for (int x = 0, columns = image.width(); x < columns; ++x) row[x] = static_cast<uchar>(in[x] >> 24);
  }
  return out;
}

void threshold(QImage& mask, double level) {
  Q_ASSERT(isGrey(mask));
  for (int y = 0, rows = mask.height(); y < rows; ++y) {
    uchar* row = mask.scanLine(y);
    for (int x = 0, columns = mask.width(); x < columns; ++x) row[x] = row[x] / 255.0 > level ? 255 : 0;
  }
}

QImage morphologyMinimum(const QImage& mask, double radius) {
  Q_ASSERT(isGrey(mask) && radius >= 0);
  const int w = mask.width();
  const int h = mask.height();
  const int reach = static_cast<int>(std::floor(radius));
  if (reach == 0 || w == 0 || h == 0) return mask.copy();
  // Half-widths of the disk's rows, and the row minima of every width that occurs.
  std::vector<int> halfWidth(static_cast<size_t>(reach + 1));
  for (int dy = 0; dy <= reach; ++dy) {
    halfWidth[static_cast<size_t>(dy)] = static_cast<int>(std::floor(std::sqrt(radius * radius - dy * dy)));
  }
  std::vector<uchar> minima(static_cast<size_t>(reach + 1) * h * w);
  std::vector<uchar> prefix, suffix;
  for (int dy = 0; dy <= reach; ++dy) {
    for (int y = 0; y < h; ++y) {
      rowMinimum(mask.constScanLine(y), w, halfWidth[static_cast<size_t>(dy)],
                 &minima[(static_cast<size_t>(dy) * h + y) * w], prefix, suffix);
    }
  }
  QImage out(mask.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < h; ++y) {
    uchar* row = out.scanLine(y);
    std::fill(row, row + w, 255);
    for (int dy = -reach; dy <= reach; ++dy) {
      const int source = y + dy;
      if (source < 0 || source >= h) {
        std::fill(row, row + w, 0);
        break;
      }
      const uchar* m = &minima[(static_cast<size_t>(std::abs(dy)) * h + source) * w];
      for (int x = 0; x < w; ++x) row[x] = std::min(row[x], m[x]);
    }
  }
  return out;
}

QImage gaussianBlur(const QImage& mask, double sigma) {
  Q_ASSERT(isGrey(mask) && sigma >= 0);
  if (sigma <= 0 || mask.isNull()) return mask.copy();
  const std::vector<float> weights = gaussianWeights(sigma);
  const int radius = static_cast<int>(weights.size() / 2);
  QImage result = blankLike(mask);
  // Black stays black away from the shape, so only the shape's box grown by the radius is
  // worked; shadows of small shapes on big layers cost what the shapes cost.
  const QRect lit = litBox(mask);
  if (lit.isEmpty()) return result;
  const QRect work = lit.adjusted(-radius, -radius, radius, radius) & mask.rect();
  const auto columns = static_cast<size_t>(work.width());
  const auto taps = weights.size();
  // Horizontal pass of the lit rows into floats, vertical pass back to bytes. Each row is
  // read through a zero-padded copy so every tap runs over whole rows (the compiler
  // vectorises those loops) and each sum still adds its terms in the same order. The
  // buffers are kept per thread: shadows are blurred on every frame.
  thread_local std::vector<float> paddedRow, horizontalRows, columnSums;
  paddedRow.assign(columns + taps - 1, 0.0f);
  horizontalRows.assign(columns * static_cast<size_t>(lit.height()), 0.0f);
  columnSums.resize(columns);
  float* const padded = paddedRow.data();
  float* const horizontal = horizontalRows.data();
  float* const column = columnSums.data();
  // padded[j] is the pixel radius columns left of work column j.
  const int padLeft = work.left() - radius;
  for (int y = lit.top(); y <= lit.bottom(); ++y) {
    const uchar* in = mask.constScanLine(y);
    for (int x = lit.left(); x <= lit.right(); ++x) padded[static_cast<size_t>(x - padLeft)] = in[x];
    float* out = &horizontal[static_cast<size_t>(y - lit.top()) * columns];
    for (size_t k = 0; k < taps; ++k) {
      const float weight = weights[k];
      const float* from = &padded[k];
      for (size_t x = 0; x < columns; ++x) out[x] += weight * from[x];
    }
  }
  for (int y = work.top(); y <= work.bottom(); ++y) {
    std::fill(column, column + columns, 0.0f);
    const int from = std::max(lit.top(), y - radius);
    const int to = std::min(lit.bottom(), y + radius);
    for (int i = from; i <= to; ++i) {
      const int tap = i - y + radius;
      const float weight = weights[static_cast<size_t>(tap)];
      const float* in = &horizontal[static_cast<size_t>(i - lit.top()) * columns];
      for (size_t x = 0; x < columns; ++x) column[x] += weight * in[x];
    }
    uchar* row = result.scanLine(y) + work.left();
    for (size_t x = 0; x < columns; ++x) row[x] = static_cast<uchar>(std::min(255.0f, column[x] + 0.5f));
  }
  return result;
}

QImage gaussianBlurChannels(const QImage& image, double sigma) {
  Q_ASSERT(isPremultipliedArgb(image) && sigma >= 0);
  const int w = image.width(), h = image.height();
  std::array<QImage, 4> channels;
  for (std::size_t k = 0; k < 4; ++k) {
    channels[k] = QImage(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* in = argbRow(image, y);
      uchar* out = channels[k].scanLine(y);
      for (int x = 0; x < w; ++x) out[x] = static_cast<uchar>(in[x] >> (8 * k));
    }
    channels[k] = gaussianBlur(channels[k], sigma);
  }
  QImage blurred(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* out = argbRow(blurred, y);
    const std::array<const uchar*, 4> in{channels[0].constScanLine(y), channels[1].constScanLine(y),
                                         channels[2].constScanLine(y), channels[3].constScanLine(y)};
    for (int x = 0; x < w; ++x) {
      out[x] = static_cast<std::uint32_t>(in[0][x]) | static_cast<std::uint32_t>(in[1][x]) << 8 |
               static_cast<std::uint32_t>(in[2][x]) << 16 | static_cast<std::uint32_t>(in[3][x]) << 24;
    }
  }
  return blurred;
}

}  // namespace kd
