#include "dock/views/OverlayShape.h"

#include <QImage>

#include <utility>
#include <vector>

namespace kd::dock {

namespace {

constexpr int kShownAlpha = 128;

}  // namespace

QRegion flattenToShape(QImage& frame) {
  Q_ASSERT(frame.format() == QImage::Format_ARGB32_Premultiplied);
  // One rectangle per run of shown pixels; a row whose runs repeat the row above grows
  // that row's rectangles instead, which keeps the region in QRegion's banded form.
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> runs, above;
  std::size_t band = 0;
  for (int y = 0; y < frame.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
    runs.clear();
    for (int x = 0; x < frame.width(); ++x) {
      if (qAlpha(row[x]) < kShownAlpha) {
        row[x] = 0;
        continue;
      }
      row[x] = qUnpremultiply(row[x]) | 0xff000000U;
      if (!runs.empty() && runs.back().second == x) {
        runs.back().second = x + 1;
      } else {
        runs.emplace_back(x, x + 1);
      }
    }
    if (!runs.empty() && runs == above) {
      for (std::size_t i = band; i < rects.size(); ++i) rects[i].setBottom(y);
      continue;
    }
    band = rects.size();
    for (const auto& [begin, end] : runs) rects.emplace_back(begin, y, end - begin, 1);
    std::swap(runs, above);
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace kd::dock
