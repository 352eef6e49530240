/*
 * Reduces an icon to a 100 by 100 mask once, in the constructor, and answers edge and exposure
 * queries from it. Queries use y up while mask rows count downwards, so heights are flipped on the
 * way in and out. Edge queries scan a row or column for coverage above 128 and return a pixel
 * centre, or a fixed fallback when nothing qualifies.
 */
#include "decorations/render/Silhouette.h"

#include "artwork/compositor/IconPixels.h"

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

constexpr int silhouetteSide = 100;

// A coordinate's pixel index, truncated and held inside the raster (NaN reads as 0).
int pixel(double v) {
  if (!(v > 0)) return 0;
  return static_cast<int>(std::min(v, silhouetteSide - 1.0));
}

}  // namespace

Silhouette::Silhouette(const QImage& base, bool mirrored) : mirrored_(mirrored) {
  const std::optional<IconPixels> pixels = IconPixels::make(base, silhouetteSide);
  if (!pixels) return;
  const auto bytes = pixels->bytes();
  // Steepens the edge: a byte of 65 or less gives 0, 150 or more gives 255.
  for (std::size_t i = 0; i < mask_.size(); ++i)
    mask_[i] = static_cast<std::uint8_t>(std::clamp(3 * bytes[i * 4 + 3] - 195, 0, 255));
}

double Silhouette::top(double x) const {
  const int c = pixel(m(x));
  for (int r = 0; r < silhouetteSide; ++r) {
    if (coverage(c, r) > 128) return 99.5 - r;
  }
  return 90;
}

double Silhouette::bottom(double x) const {
  const int c = pixel(m(x));
  for (int r = silhouetteSide - 1; r >= 0; --r) {
    if (coverage(c, r) > 128) return 99.5 - r;
  }
  return 10;
}

// Both ends are -1 when no pixel in the row qualifies.
std::array<int, 2> Silhouette::rowEnds(int row) const {
  int first = -1, last = -1;
  for (int c = 0; c < silhouetteSide; ++c) {
    if (coverage(c, row) > 128) {
      if (first < 0) first = c;
      last = c;
    }
  }
  return {first, last};
}

double Silhouette::right(double y) const {
  const auto [first, last] = rowEnds(pixel(99 - y));
  if (first < 0) return 89;
  // Mirroring swaps the ends: first column 10 becomes a right edge at 89.5.
  return mirrored_ ? 100 - (first + 0.5) : last + 0.5;
}

double Silhouette::left(double y) const {
  const auto [first, last] = rowEnds(pixel(99 - y));
  if (first < 0) return 11;
  return mirrored_ ? 100 - (last + 0.5) : first + 0.5;
}

bool Silhouette::isExposed(QPointF p) const {
  // Written as a negated test so that NaN coordinates are rejected too.
  if (!(p.x() >= 0 && p.x() < silhouetteSide && p.y() >= 0 && p.y() < silhouetteSide)) return false;
  return coverage(pixel(p.x()), pixel(99 - p.y())) < 160;
}

double Silhouette::centerX() const {
  const auto [first, last] = rowEnds(44);
  // An empty row gives (11 + 89) / 2 = 50.
  return ((first < 0 ? 11 : first + 0.5) + (last < 0 ? 89 : last + 0.5)) / 2;
}

}  // namespace kd
