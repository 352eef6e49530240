#include "artwork/compositor/MaskKernels.h"

#include "artwork/compositor/PixelRows.h"

#include <cmath>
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
      suffix[static_cast<size_t>(i)] = std::min(suffix[static_cast<size_t>(i + 1)], sample(i));
    }
  }
  // The window of output x covers padded indices x … x + 2w.
  for (int x = 0; x < n; ++x) {
    out[x] = std::min(suffix[static_cast<size_t>(x)], prefix[static_cast<size_t>(x + 2 * w)]);
  }
}

std::vector<float> gaussianWeights(double sigma) {
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> weights(static_cast<size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const double w = std::exp(-0.5 * i * i / (sigma * sigma));
    weights[static_cast<size_t>(i + radius)] = static_cast<float>(w);
    sum += w;
  }
  for (float& w : weights) w = static_cast<float>(w / sum);
  return weights;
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
  const int w = mask.width();
  const int h = mask.height();
  // Horizontal pass into floats, vertical pass back to bytes.
  std::vector<float> horizontal(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uchar* in = mask.constScanLine(y);
    float* out = &horizontal[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) {
      const int from = std::max(0, x - radius);
      const int to = std::min(w - 1, x + radius);
      float sum = 0;
      for (int i = from; i <= to; ++i) sum += weights[static_cast<size_t>(i - x + radius)] * in[i];
      out[x] = sum;
    }
  }
  QImage result = blankLike(mask);
  std::vector<float> column(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::fill(column.begin(), column.end(), 0.0f);
    const int from = std::max(0, y - radius);
    const int to = std::min(h - 1, y + radius);
    for (int i = from; i <= to; ++i) {
      const float weight = weights[static_cast<size_t>(i - y + radius)];
      const float* in = &horizontal[static_cast<size_t>(i) * w];
      for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] += weight * in[x];
    }
    uchar* row = result.scanLine(y);
    for (int x = 0; x < w; ++x) row[x] = static_cast<uchar>(std::min(255.0f, column[static_cast<size_t>(x)] + 0.5f));
  }
  return result;
}

}  // namespace kd
