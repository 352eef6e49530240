#include "live/badges/raster/BadgeRaster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "live/badges/raster/Lanes.h"

namespace {

// The lane operations read like scalar arithmetic; the scalar smooth below overloads theirs.
using namespace kd::lanes;
using kd::lanes::smooth;

constexpr int kNoiseSide = 64;
constexpr std::size_t kNoiseCells = std::size_t{kNoiseSide} * kNoiseSide;

// The table is computed by the compiler, so it is complete before any thread can read it.
constexpr std::array<float, kNoiseCells> makeNoiseTable() {
  std::array<float, kNoiseCells> table{};
  std::uint32_t state = 72381;
  for (float& cell : table) {
    state = state * 1664525u + 1013904223u;
    cell = static_cast<float>(state >> 8) * 0x1p-24f;
  }
  return table;
}
constexpr auto kNoise = makeNoiseTable();

inline float smooth(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f);
  return c * c * (3 - 2 * c);
}

// Far or undefined coordinates read as 0, so that the cell fits an int.
inline float tameCoordinate(float v) { return std::fabs(v) < 0x1p30f ? v : 0; }
inline Floats tameCoordinate(Floats v) { return abs(v) < 0x1p30f ? v : 0; }

// The noise along one y: the table's two rows around y blended once, so that each value
// along the row costs one blend between neighbouring entries. The effects take several
// values along each bitmap row at the same y.
class NoiseRow {
 public:
  explicit NoiseRow(float y) {
    y = tameCoordinate(y);
    const auto cell = static_cast<int>(std::floor(y));
    const float weight = smooth(y - static_cast<float>(cell));
    const float* lower = kNoise.data() + static_cast<std::ptrdiff_t>((cell & (kNoiseSide - 1)) * kNoiseSide);
    const float* upper = kNoise.data() + static_cast<std::ptrdiff_t>(((cell + 1) & (kNoiseSide - 1)) * kNoiseSide);
    for (int k = 0; k < kNoiseSide; ++k) blended_[k] = lower[k] + (upper[k] - lower[k]) * weight;
    blended_[kNoiseSide] = blended_[0];
  }

  Floats at(Floats x) const {
    x = tameCoordinate(x);
    const Ints cell = floorToInts(x);
    const Floats weight = smooth(x - toFloats(cell));
    const Ints left = cell & (kNoiseSide - 1);
    const Floats l = gather(blended_, left);
    const Floats r = gather(blended_ + 1, left);
    return l + (r - l) * weight;
  }

 private:
  // The last entry repeats the first, so the right neighbour of any cell is the next entry.
  float blended_[kNoiseSide + 1];
};

// The x in units of every column's pixel centre, ((j + 0.5) × 2 / width − 1) × halfWidth,
// worked out once per call rather than once per pixel; padded to whole groups of lanes.
class Columns {
 public:
  Columns(int width, float halfWidth) {
    const auto w = static_cast<float>(width);
    const int padded = (width + kLanes - 1) / kLanes * kLanes;
    for (int j = 0; j < padded; ++j) x_[j] = ((static_cast<float>(j) + 0.5f) * 2 / w - 1) * halfWidth;
  }
  // Columns j to j + 3.
  Floats at(int j) const { return load(x_ + j); }

 private:
  float x_[kBadgeRasterMaxSide + kLanes];
};
inline float rowY(int i, float height, float top, float span) {
  return top - (static_cast<float>(i) + 0.5f) * span / height;
}

// The seal rim's wobble at the angle θ of (x, y): 0.045 sin(5θ + 0.7) + 0.038 cos(8θ − 0.3)
// + 0.019 sin(11θ). The multiples of θ come from repeated rotation by (cos θ, sin θ), which
// agrees with the trigonometric functions to about 1e-6 at a fraction of their cost.
// Requires: (x, y) not the origin.
inline Floats rimWobble(Floats x, float y) {
  const Floats length = sqrt(x * x + y * y);
  const Floats c1 = x / length;
  const Floats s1 = y / length;
  Floats ck = c1;
  Floats sk = s1;
  Floats c5{}, s5{}, c8{}, s8{};
  for (int k = 2; k <= 11; ++k) {
    const Floats c = ck * c1 - sk * s1;
    sk = sk * c1 + ck * s1;
    ck = c;
    if (k == 5) c5 = ck, s5 = sk;
    if (k == 8) c8 = ck, s8 = sk;
  }
  constexpr float kCos07 = 0.76484219f, kSin07 = 0.64421769f, kCos03 = 0.95533649f, kSin03 = 0.29552021f;
  return 0.045f * (s5 * kCos07 + c5 * kSin07) + 0.038f * (c8 * kCos03 + s8 * kSin03) + 0.019f * sk;
}

// sin(πt) for t in 0…1, as cos(πu) about the middle (u = t − ½) by its Taylor series up to
// the u¹² term: within 3e-7 there, about what rounding πt to single precision costs the
// library's sine, and far cheaper.
inline Floats sinPi01(Floats t) {
  // (−1)ⁿ / (2n)!, highest power first.
  constexpr float kTerms[] = {1 / 479001600.0f, -1 / 3628800.0f, 1 / 40320.0f, -1 / 720.0f, 1 / 24.0f, -1 / 2.0f, 1.0f};
  const Floats u = t - 0.5f;
  const Floats z = 9.8696044f * u * u;  // (πu)²
  Floats sum{};
  for (const float term : kTerms) sum = sum * z + term;
  return sum;
}

// v to the power 35, by squaring.
inline Floats pow35(Floats v) {
  const Floats v2 = v * v;
  const Floats v4 = v2 * v2;
  const Floats v8 = v4 * v4;
  const Floats v16 = v8 * v8;
  return v16 * v16 * v2 * v;
}

}  // namespace

extern "C" {

float noise(float x, float y) { return NoiseRow(y).at(Floats{} + x)[0]; }

void renderFire(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat, float time,
                float gust) {
  if (!kd::badgeRasterSizeAccepted(width, height)) return;
  assert(rgba);
  const float s = straight;
  const float hw = 2 + s;
  const float coreW = 0.078f * heat + 0.018f;
  const float flameH = 1.94f * heat + 0.035f;
  const float opacity = smooth((heat + 0.06f) * 2.6f);
  const float push = 0.95f * gust + 0.13f;
  const float edgeX = 2 + s - 0.1f;
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  const Columns columns(width, hw);
  const auto h = static_cast<float>(height);
  for (int i = 0; i < height; ++i) {
    std::uint8_t* row = rgba + rowBytes * static_cast<std::size_t>(i);
    const float y = rowY(i, h, 2.55f, 3.75f);
    const float topFade = smooth((2.45f - y) / 0.45f);
    if (topFade == 0 || (y - 1 >= coreW && y - 1 >= flameH)) {
      std::memset(row, 0, rowBytes);
      continue;
    }
    const float v = smooth((y + 0.48f) / 0.75f);
    const float rowR = smooth((y + 0.15f) / 0.85f);
    const bool belowFlames = y <= -0.48f;
    const NoiseRow ny1(2.4f * y - 3 * time);
    const NoiseRow ny2(1.7f * y - 3.1f * time);
    const NoiseRow ny3(4.4f * y - 6 * time);
    for (int j = 0; j < width; j += kLanes) {
      std::uint8_t* p = row + static_cast<std::size_t>(j) * 4;
      const int count = std::min(kLanes, width - j);
      const Floats x = columns.at(j);
      const Floats ax = max0(abs(x) - s);
      const Floats d = sqrt(ax * ax + y * y) - 1;
      const Floats ad = abs(d);
      Mask clear = d < -0.18f;
      if (belowFlames) clear |= ad >= coreW;
      const Floats w1 = ny1.at(2.2f * x) - 0.5f;
      const Floats bent = x - (0.82f * w1 + push) * max0(d);
      const Floats l = max0(abs(bent) - s);
      clear |= (ad >= coreW) & (l >= 1.1f);
      if (!any(~clear)) {
        clearPixels(p, count);
        continue;
      }
      const Floats above = max0(y - sqrt(max0(1 - l * l)));
      const Floats n = 0.73f * ny2.at(3.15f * bent + 0.8f * w1) + 0.27f * ny3.at(7.5f * bent);
      const Floats len = (1.85f * n * n + 0.09f) * heat + 0.035f;
      const Floats flame = (0.52f * n + 0.66f) * clamp01(1 - above / len) * smooth((1.1f - l) / 0.18f) * v;
      const Floats core = (0.55f * n + 0.4f) * clamp01(1 - ad / coreW);
      const Floats intensity = maxOf(flame, core);
      const Floats a = smooth((intensity - 0.11f) / 0.28f) * opacity;
      // Inside the plate the flames thin out where the noise is low.
      const Floats k = smooth((n - 0.37f) / 0.42f) * rowR;
      const Floats inside = a * (0.48f * k + 0.45f) * smooth(d / (0.15f * heat * k + 0.016f) + 1);
      const Floats alpha = clear ? 0 : (d < 0 ? inside : a) * smooth((edgeX - abs(x)) / 0.28f) * topFade;
      const Floats c = smooth((intensity - 0.44f) / 0.51f);
      storePixels(p, count, 255 * alpha, (204 * c + 38) * alpha, (139 * c * c * c + 5) * alpha, 255 * alpha);
    }
  }
}

void renderSmoke(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat, float time) {
  if (!kd::badgeRasterSizeAccepted(width, height)) return;
  assert(rgba);
  const float s = straight;
  const float hw = 1.65f + s;
  const float shade = 0.37f * heat + 0.63f;
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  const Columns columns(width, hw);
  const auto h = static_cast<float>(height);
  for (int i = 0; i < height; ++i) {
    std::uint8_t* row = rgba + rowBytes * static_cast<std::size_t>(i);
    const float y = rowY(i, h, 2.48f, 2.12f);
    const float rowA = smooth((y - 0.44f) / 0.48f) * (1 - smooth((y - 1.18f - 0.3f * heat) / (0.28f * heat + 0.62f)));
    if (rowA == 0) {
      std::memset(row, 0, rowBytes);
      continue;
    }
    const float u = std::clamp((y - 0.68f) / 1.66f, 0.0f, 1.0f);
    const float sway = (0.43f * std::sin(0.85f * time + 2.8f * y) + 0.29f) * u;
    const float spread = 0.48f * u + 0.88f * s + 0.65f;
    const NoiseRow ny1(2.6f * y - 0.96f * time);
    const NoiseRow ny2(3 * y - 1.3f * time);
    const NoiseRow ny3(7 * y - 2.5f * time);
    for (int j = 0; j < width; j += kLanes) {
      std::uint8_t* p = row + static_cast<std::size_t>(j) * 4;
      const int count = std::min(kLanes, width - j);
      const Floats x = columns.at(j);
      const Floats w1 = ny1.at(2.4f * x + 0.25f * time);
      const Floats q = (0.55f * (w1 - 0.5f) + x - sway) / spread;
      const Floats w2 = ny2.at(w1 + 2 * q);
      const Floats e0 = smooth((hw - abs(x)) / 0.23f);
      const Floats e1 = smooth(0.85f * (w2 - 0.5f) + 1.45f - abs(q));
      const Mask clear = (e0 == 0) | (e1 == 0);
      if (!any(~clear)) {  // outside the plume: no third lookup
        clearPixels(p, count);
        continue;
      }
      const Floats w3 = ny3.at(7 * x + 1.7f * w2);
      const Floats dens = smooth((0.74f * w2 + 0.26f * w3 - 0.11f) / 0.6f);
      const Floats alpha = clamp01((0.7f * dens + 0.3f) * e1 * rowA * e0 * shade);
      const Floats lum = 0.32f + 0.36f * w2 + 0.12f * w3 - 0.07f * q;
      const Floats a = clear ? 0 : 255 * alpha;
      storePixels(p, count, clamp01(lum) * a, clamp01(0.98f * lum) * a, clamp01(1.04f * lum) * a, a);
    }
  }
}

void renderWax(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat) {
  if (!kd::badgeRasterSizeAccepted(width, height)) return;
  assert(rgba);
  const float s = straight;
  const float hw = 1.6f + s;
  const float r0 = 1.19f + 0.24f * heat;
  // The rim's wobble adds at most 0.045 + 0.038 + 0.019 to R0; beyond it every pixel is clear.
  const float outside = r0 + 0.103f;
  // Well inside the lowest rim (R0 − 0.102) the edge is 1, so the face needs no angle.
  const float plainFace = std::fmin(0.98f, r0 - 0.102f - 0.03f);
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  const Columns columns(width, hw);
  const auto h = static_cast<float>(height);
  for (int i = 0; i < height; ++i) {
    std::uint8_t* row = rgba + rowBytes * static_cast<std::size_t>(i);
    const float y = rowY(i, h, 1.6f, 3.2f);
    const float base = 0.82f + 0.105f * (y + 0.8f);
    const NoiseRow grainRow(25 * y);
    for (int j = 0; j < width; j += kLanes) {
      std::uint8_t* p = row + static_cast<std::size_t>(j) * 4;
      const int count = std::min(kLanes, width - j);
      const Floats x = columns.at(j);
      const Floats xs = copysign(max0(abs(x) - s), x);
      const Floats r = sqrt(xs * xs + y * y);
      const Mask within = r < outside;
      if (!any(within)) {
        clearPixels(p, count);
        continue;
      }
      // The flat face: opaque, darker towards its raised border.
      const Floats k = smooth((r - 0.82f) / 0.16f);
      const Floats lum = base - 0.04f * x / (1 + s) - 0.15f * k;
      Floats red = clamp01(0.83f * lum), green = clamp01(0.15f * lum), blue = clamp01(0.19f * lum);
      Floats alpha = within ? 1.0f : 0.0f;
      const Mask onRim = within & (r >= plainFace);
      if (any(onRim)) {
        const Floats rim = r0 + rimWobble(x, y);
        const Floats edge = smooth((rim - r) / 0.025f);
        const auto profile = [&](Floats rho) {
          const Floats t = clamp01((rho - 0.91f) / (rim - 0.91f));
          return sinPi01(t) * (0.12f * t + 0.15f) * smooth((rim - rho) / 0.08f);
        };
        const Floats slope = (profile(r + 0.012f) - profile(r - 0.012f)) / 0.024f;
        const Floats norm = sqrt(slope * slope + 1);
        const Floats nx = -(xs / r) * slope / norm;
        const Floats ny = -(y / r) * slope / norm;
        const Floats nz = 1 / norm;
        const Floats diffuse = max0(-0.44f * nx + 0.6f * ny + 0.67f * nz);
        const Floats shine = pow35(max0(-0.24f * nx + 0.33f * ny + 0.913f * nz));
        const Floats grain = grainRow.at(25 * x);
        const Mask sloped = onRim & (r >= 0.98f);
        red = sloped ? clamp01(0.39f + 0.42f * diffuse + 0.32f * shine + 0.023f * grain) : red;
        green = sloped ? clamp01(0.025f + 0.07f * diffuse + 0.44f * shine) : green;
        blue = sloped ? clamp01(0.06f + 0.075f * diffuse + 0.40f * shine) : blue;
        alpha = sloped ? edge : alpha;
        alpha = (onRim & (edge == 0)) ? 0 : alpha;
      }
      const Floats a = 255 * alpha;
      storePixels(p, count, red * a, green * a, blue * a, a);
    }
  }
}

}  // extern "C"
