/*
 * Derives small lookup data from an artwork picture: the upper edge of each column, a grain
 * direction per pixel, the box of the visible part, and the roots of tufts. Each function first
 * has `IconPixels` bring the picture to a fixed square and then works on four bytes a pixel, alpha
 * last. If that fails, the result is empty, or the whole unit square for the gloss face. The
 * functions share no state, and their pseudo-random values come from fixed seeds or pixel indices,
 * so equal pixels give equal results.
 */
#include "shaders/render/FinishTextures.h"

#include "artwork/compositor/IconPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kd {

std::optional<RoofLine> roofLine(const QImage& picture) {
  constexpr int side = RoofLine::kWidth;
  const std::optional<IconPixels> pixels = IconPixels::make(picture, side);
  if (!pixels) return std::nullopt;
  const auto bytes = pixels->bytes();
  RoofLine roof;
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) {
      // The scan runs downward and stops at the first pixel with alpha above 154, so holes further
      // down don't matter. The second byte set to 255 marks a column that had such a pixel; other
      // columns keep the texels `RoofLine` starts with.
      if (bytes[static_cast<std::size_t>((y * side + x) * 4 + 3)] <= 154) continue;
      roof.texels[static_cast<std::size_t>(x * 2)] = static_cast<std::uint8_t>(std::round(y * 255.0 / side));
      roof.texels[static_cast<std::size_t>(x * 2 + 1)] = 255;
      break;
    }
  }
  return roof;
}

std::optional<GrainMap> woodGrainMap(const QImage& picture) {
  constexpr int side = GrainMap::kSide;
  constexpr int count = side * side;
  const std::optional<IconPixels> pixels = IconPixels::make(picture, side);
  if (!pixels) return std::nullopt;
  const std::uint8_t* px = pixels->bytes().data();

  GrainMap map;
  map.texels.assign(static_cast<std::size_t>(count) * 4, 0);
  // Set when a pixel is queued, not when it is taken out, so that it joins one region only and
  // `region` never outgrows its reserve.
  std::vector<bool> visited(count, false);
  std::vector<int> region;  // the region's pixels in the order they joined; doubles as the queue
  region.reserve(count);
  for (int seed = 0; seed < count; ++seed) {
    if (visited[static_cast<std::size_t>(seed)]) continue;
    visited[static_cast<std::size_t>(seed)] = true;
    region.clear();
    region.push_back(seed);
    const std::uint8_t* s = px + seed * 4;
    // Compared with the seed rather than the neighbour, so a slow gradient can't drift into one
    // large region: each channel stays within 34 of the seed's.
    const auto similar = [&](int i) {
      const std::uint8_t* p = px + i * 4;
      for (int k = 0; k < 4; ++k)
        if (std::abs(p[k] - s[k]) > 34) return false;
      return true;
    };
    std::int64_t sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (std::size_t head = 0; head < region.size(); ++head) {
      const int i = region[head];
      const std::int64_t x = i % side, y = i / side;
      sx += x;
      sy += y;
      sxx += x * x;
      syy += y * y;
      sxy += x * y;
      // -1 stands for no neighbour; without the column checks a region would leak from the end of
      // one row into the start of the next.
      const int neighbours[4] = {x > 0 ? i - 1 : -1, x < side - 1 ? i + 1 : -1, y > 0 ? i - side : -1,
                                 y < side - 1 ? i + side : -1};
      for (int n : neighbours) {
        if (n < 0 || visited[static_cast<std::size_t>(n)] || !similar(n)) continue;
        visited[static_cast<std::size_t>(n)] = true;
        region.push_back(n);
      }
    }
    // Spread of the region about its centre: a across, b down, c the two together. A flat run at x
    // = 0, 1, 2 has a = 5 - 9/3 = 2 and b = c = 0.
    const double n = static_cast<double>(region.size());
    const double a = sxx - double(sx) * double(sx) / n;
    const double b = syy - double(sy) * double(sy) / n;
    const double c = sxy - double(sx) * double(sy) / n;
    const double strength = std::hypot(a - b, 2 * c);
    const double d = ((static_cast<std::int64_t>(seed) * 137 + 59) % 251) / 251.0;
    // The long axis of the region, if it is clearly elongated; the flat run above has strength 2
    // against 0.32 and gets angle 0. A round region, or a single pixel where both sides are 0,
    // takes an angle within 0.7 radians of horizontal from its seed index.
    const double theta = strength > (a + b) * 0.16 ? std::atan2(2 * c, a - b) / 2 : (d - 0.5) * 1.4;
    // Cosine and sine go from -1…1 to 0…255, so angle 0 is stored as 255 and 127; a reader has to
    // undo that mapping.
    const std::uint8_t texel[4] = {static_cast<std::uint8_t>((std::cos(theta) * 0.5 + 0.5) * 255),
                                   static_cast<std::uint8_t>((std::sin(theta) * 0.5 + 0.5) * 255),
                                   static_cast<std::uint8_t>(d * 255), 255};
    for (int i : region) std::copy(texel, texel + 4, map.texels.begin() + i * 4);
  }
  return map;
}

std::array<float, 4> glossFace(const QImage& picture) {
  constexpr int side = 256;
  const std::array<float, 4> whole{0, 0, 1, 1};
  const std::optional<IconPixels> pixels = IconPixels::make(picture, side);
  if (!pixels) return whole;
  const auto bytes = pixels->bytes();
  int minX = side, minY = side, maxX = -1, maxY = -1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (bytes[static_cast<std::size_t>((y * side + x) * 4 + 3)] < 128) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return whole;
  // Left, top, width and height as fractions of the side. The + 1 counts the last column and row
  // in: columns 64 to 191 give left 0.25 and width 0.5.
  return {minX / float(side), minY / float(side), (maxX + 1 - minX) / float(side), (maxY + 1 - minY) / float(side)};
}

std::optional<MaterialTufts> materialTufts(ShaderEffect effect, const QImage& picture) {
  if (effect != ShaderEffect::clouds && effect != ShaderEffect::grass) return std::nullopt;
  constexpr int side = 128;
  const std::optional<IconPixels> pixels = IconPixels::make(picture, side);
  if (!pixels) return std::nullopt;
  const auto bytes = pixels->bytes();

  const int grid = effect == ShaderEffect::grass ? 42 : 24;
  // A fixed generator, so the same artwork always grows the same tufts.
  std::uint32_t state = 9743;
  const auto next = [&state] {
    state = 1664525u * state + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  MaterialTufts tufts;
  for (int r = 0; r < grid; ++r) {
    for (int q = 0; q < grid; ++q) {
      // All three numbers are drawn before the cell can be skipped, so a transparent cell doesn't
      // shift the tufts of those after it.
      const float u1 = next(), u2 = next(), u3 = next();
      const float x = (q + u1) / grid, y = (r + u2) / grid;
      // Rounding can bring x to exactly 1 in the last cell, which would index column 128; hence
      // the limit.
      const int column = std::min(static_cast<int>(x * side), side - 1);
      const int row = std::min(static_cast<int>(y * side), side - 1);
      const std::uint8_t* p = &bytes[static_cast<std::size_t>((row * side + column) * 4)];
      // Passes alpha 199 and up, which also keeps the divisions below from dividing by zero.
      if (p[3] / 255.0 <= 0.78) continue;
      const double red = double(p[0]) / p[3], green = double(p[1]) / p[3], blue = double(p[2]) / p[3];
      const double spread = std::max({red, green, blue}) - std::min({red, green, blue});
      // Dark or strongly coloured spots weigh more: white gives 0, black 1, and pure red 0.45 +
      // 0.73, cut to 1.
      const double weight = std::clamp(spread * 0.45 + 1 - (0.27 * red + 0.58 * green + 0.15 * blue), 0.0, 1.0);
      tufts.roots.push_back({x, y, u3, static_cast<float>(weight)});
    }
  }
  if (tufts.roots.empty()) return std::nullopt;
  // The heaviest clouds are drawn last, over the lighter ones.
  if (effect == ShaderEffect::clouds)
    std::stable_sort(tufts.roots.begin(), tufts.roots.end(),
                     [](const TuftRoot& a, const TuftRoot& b) { return a.weight < b.weight; });
  return tufts;
}

}  // namespace kd
