/*
 * Turns an image into a square raster of premultiplied RGBA bytes and reads colours back out of
 * it. All state is the one raster, which make fills either by plain conversion or by a stretching
 * draw. Both sample and palette divide the premultiplied bytes by alpha, so their colours are
 * fractions of full intensity; image hands the pixels out again at a chosen logical size.
 */
#include "artwork/compositor/IconPixels.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace kd {

std::optional<IconPixels> IconPixels::make(const QImage& image, int side) {
  if (image.isNull() || side < 1) return std::nullopt;
  if (image.size() == QSize(side, side)) {
    // At its own size the image is only converted, as drawing it would do.
    return IconPixels(image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
  }
  // A new QImage has undefined pixels and drawing blends over what is there, so the raster is
  // cleared first.
  QImage raster(side, side, QImage::Format_RGBA8888_Premultiplied);
  raster.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the raster is moved out.
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), image);
  }
  return IconPixels(std::move(raster));
}

std::optional<InkColor> IconPixels::sample(std::size_t offset) const {
  const std::span<const std::uint8_t> b = bytes();
  Q_ASSERT(offset + 3 < b.size());
  const double alpha = b[offset + 3];
  // Zero alpha carries no colour and would divide by zero.
  if (alpha == 0) return std::nullopt;
  return InkColor{b[offset] / alpha, b[offset + 1] / alpha, b[offset + 2] / alpha};
}

// The copy shares the pixels, so this raster keeps its own when the copy's is moved out.
QImage IconPixels::image(QSizeF size) const& { return IconPixels(*this).image(size); }

QImage IconPixels::image(QSizeF size) && {
  if (size.isEmpty()) return {};
  QImage out = std::move(raster_);
  // 256 pixels shown at a width of 128 units give a ratio of 2.
  out.setDevicePixelRatio(out.width() / size.width());
  return out;
}

std::vector<InkColor> IconPixels::palette() const {
  // Eight levels per component: 512 bins, keyed red level × 64 + green level × 8 + blue level.
  constexpr int kBins = 512;
  std::array<std::array<double, 3>, kBins> sums{};
  std::array<int, kBins> counts{};
  const std::span<const std::uint8_t> b = bytes();
  for (std::size_t i = 0; i + 3 < b.size(); i += 4) {
    const int alpha = b[i + 3];
    if (alpha <= 210) continue;
    const double c[3] = {static_cast<double>(b[i]) / alpha, static_cast<double>(b[i + 1]) / alpha,
                         static_cast<double>(b[i + 2]) / alpha};
    // Scaling by 7.99 rather than 8 keeps a full component in level 7. The colour 0.2, 0.4, 0.6
    // gets levels 1, 3, 4 and so key 64 + 24 + 4 = 92.
    const auto level = [](double v) { return static_cast<int>(v * 7.99); };
    const int key = level(c[0]) * 64 + level(c[1]) * 8 + level(c[2]);
    for (int k = 0; k < 3; ++k) sums[static_cast<std::size_t>(key)][static_cast<std::size_t>(k)] += c[k];
    ++counts[static_cast<std::size_t>(key)];
  }
  std::vector<int> keys(kBins);
  std::iota(keys.begin(), keys.end(), 0);
  // Keys start in ascending order, so the stable sort leaves equal counts by ascending key.
  std::stable_sort(keys.begin(), keys.end(), [&](int first, int second) {
    return counts[static_cast<std::size_t>(first)] > counts[static_cast<std::size_t>(second)];
  });
  std::vector<InkColor> accepted;
  for (int key : keys) {
    const int count = counts[static_cast<std::size_t>(key)];
    // Counts descend, so the first empty bin ends the search.
    if (count == 0 || accepted.size() == 6) break;
    const auto& sum = sums[static_cast<std::size_t>(key)];
    const InkColor mean{sum[0] / count, sum[1] / count, sum[2] / count};
    // Holds trivially while nothing is accepted, so the most frequent bin's mean always enters.
    const bool distinct = std::all_of(accepted.begin(), accepted.end(), [&](const InkColor& other) {
      return std::hypot(mean.red - other.red, mean.green - other.green, mean.blue - other.blue) > 0.37;
    });
    if (distinct) accepted.push_back(mean);
  }
  return accepted;
}

}  // namespace kd
