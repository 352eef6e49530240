#include "live/badges/raster/BadgeRaster.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr int kNoiseSide = 64;

// The table is computed by the compiler, so it is complete before any thread can read it.
constexpr std::array<float, kNoiseSide * kNoiseSide> makeNoiseTable() {
  std::array<float, kNoiseSide * kNoiseSide> table{};
  std::uint32_t state = 72381;
  for (float& cell : table) {
    state = state * 1664525u + 1013904223u;
    cell = static_cast<float>(state >> 8) * 0x1p-24f;
  }
  return table;
}
constexpr auto kNoise = makeNoiseTable();

// max(v, 0) then min(·, 1) as single instructions: a compare and branch here costs more than
// the rest of a pixel when the values are noisy. NaN gives 0.
inline float clamp01(float v) {
#if defined(__SSE__)
  return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_setzero_ps()), _mm_set_ss(1.0f)));
#else
  const float low = v > 0 ? v : 0;
  return low < 1 ? low : 1;
#endif
}
inline float smooth(float v) {
  const float c = clamp01(v);
  return c * c * (3 - 2 * c);
}

// The larger of a and b; b when a is NaN.
inline float maxf(float a, float b) {
#if defined(__SSE__)
  return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b)));
#else
  return a > b ? a : b;
#endif
}

// Splits a coordinate into its cell and the smoothstep weight within it. Far or undefined
// coordinates read as 0, so the integer conversion is defined; the floor is written out
// because the baseline instruction set has none for floats.
struct NoiseCell {
  int index;
  float weight;
};
inline NoiseCell noiseCell(float v) {
  if (!(std::fabs(v) < 0x1p30f)) v = 0;
  int cell = static_cast<int>(v);
  cell -= static_cast<int>(v < static_cast<float>(cell));
  const float f = clamp01(v - static_cast<float>(cell));
  return {cell, f * f * (3 - 2 * f)};
}

// The two table rows and the weight between them for one y: the effects take several noise
// values along each bitmap row at the same y.
struct NoiseRow {
  const float* lower;
  const float* upper;
  float weight;
};
inline NoiseRow noiseRow(float y) {
  const NoiseCell c = noiseCell(y);
  return {kNoise.data() + static_cast<std::ptrdiff_t>((c.index & (kNoiseSide - 1)) * kNoiseSide),
          kNoise.data() + static_cast<std::ptrdiff_t>(((c.index + 1) & (kNoiseSide - 1)) * kNoiseSide), c.weight};
}

inline float noiseAt(const NoiseRow& row, float x) {
  const NoiseCell c = noiseCell(x);
  const int x0 = c.index & (kNoiseSide - 1);
  const int x1 = (c.index + 1) & (kNoiseSide - 1);
  const float lower = row.lower[x0] + (row.lower[x1] - row.lower[x0]) * c.weight;
  const float upper = row.upper[x0] + (row.upper[x1] - row.upper[x0]) * c.weight;
  return lower + (upper - lower) * row.weight;
}

// The seal rim's wobble at the angle θ of (x, y): 0.045 sin(5θ + 0.7) + 0.038 cos(8θ − 0.3)
// + 0.019 sin(11θ). The multiples of θ come from repeated rotation by (cos θ, sin θ), which
// agrees with the trigonometric functions to about 1e-6 at a fraction of their cost.
// Requires: (x, y) not the origin.
inline float rimWobble(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  const float c1 = x / length;
  const float s1 = y / length;
  float ck = c1;
  float sk = s1;
  float c5 = 0, s5 = 0, c8 = 0, s8 = 0;
  for (int k = 2; k <= 11; ++k) {
    const float c = ck * c1 - sk * s1;
    sk = sk * c1 + ck * s1;
    ck = c;
    if (k == 5) c5 = ck, s5 = sk;
    if (k == 8) c8 = ck, s8 = sk;
  }
  constexpr float kCos07 = 0.76484219f, kSin07 = 0.64421769f, kCos03 = 0.95533649f, kSin03 = 0.29552021f;
  return 0.045f * (s5 * kCos07 + c5 * kSin07) + 0.038f * (c8 * kCos03 + s8 * kSin03) + 0.019f * sk;
}

// v to the power 35, by squaring.
inline float pow35(float v) {
  const float v2 = v * v;
  const float v4 = v2 * v2;
  const float v8 = v4 * v4;
  const float v16 = v8 * v8;
  return v16 * v16 * v2 * v;
}

// A channel value in 0…255, truncated toward zero and limited to the byte's range.
inline std::uint8_t toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}

inline void put(std::uint8_t* p, float r, float g, float b, float a) {
  p[0] = toByte(r);
  p[1] = toByte(g);
  p[2] = toByte(b);
  p[3] = toByte(a);
}

inline void clearRow(std::uint8_t* p, std::size_t bytes) { std::memset(p, 0, bytes); }
inline void clearPixel(std::uint8_t* p) {
  constexpr std::uint32_t kZero = 0;
  std::memcpy(p, &kZero, 4);
}

// The x in units of every column's pixel centre, ((j + 0.5) × 2 / width − 1) × halfWidth,
// worked out once per call rather than once per pixel.
class Columns {
 public:
  Columns(int width, float halfWidth) {
    const auto w = static_cast<float>(width);
    for (int j = 0; j < width; ++j) x_[j] = ((static_cast<float>(j) + 0.5f) * 2 / w - 1) * halfWidth;
  }
  float operator[](int j) const { return x_[j]; }

 private:
  float x_[kBadgeRasterMaxSide];
};
inline float rowY(int i, float height, float top, float span) {
  return top - (static_cast<float>(i) + 0.5f) * span / height;
}

}  // namespace

extern "C" {

float noise(float x, float y) { return noiseAt(noiseRow(y), x); }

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
      clearRow(row, rowBytes);
      continue;
    }
    const float v = smooth((y + 0.48f) / 0.75f);
    const float rowR = smooth((y + 0.15f) / 0.85f);
    const NoiseRow ny1 = noiseRow(2.4f * y - 3 * time);
    const NoiseRow ny2 = noiseRow(1.7f * y - 3.1f * time);
    const NoiseRow ny3 = noiseRow(4.4f * y - 6 * time);
    for (int j = 0; j < width; ++j) {
      std::uint8_t* p = row + static_cast<std::size_t>(j) * 4;
      const float x = columns[j];
      const float ax = maxf(std::fabs(x) - s, 0.0f);
      const float d = std::sqrt(ax * ax + y * y) - 1;
      const float ad = std::fabs(d);
      if (d < -0.18f || (y <= -0.48f && ad >= coreW)) {
        clearPixel(p);
        continue;
      }
      const float w1 = noiseAt(ny1, 2.2f * x) - 0.5f;
      const float bent = x - (0.82f * w1 + push) * maxf(d, 0.0f);
      const float l = maxf(std::fabs(bent) - s, 0.0f);
      if (ad >= coreW && l >= 1.1f) {
        clearPixel(p);
        continue;
      }
      const float above = maxf(y - std::sqrt(maxf(1 - l * l, 0.0f)), 0.0f);
      const float n = 0.73f * noiseAt(ny2, 3.15f * bent + 0.8f * w1) + 0.27f * noiseAt(ny3, 7.5f * bent);
      const float len = (1.85f * n * n + 0.09f) * heat + 0.035f;
      const float flame = (0.52f * n + 0.66f) * clamp01(1 - above / len) * smooth((1.1f - l) / 0.18f) * v;
      const float core = (0.55f * n + 0.4f) * clamp01(1 - ad / coreW);
      const float intensity = maxf(flame, core);
      float a = smooth((intensity - 0.11f) / 0.28f) * opacity;
      if (d < 0) {
        const float k = smooth((n - 0.37f) / 0.42f) * rowR;
        a = a * (0.48f * k + 0.45f) * smooth(d / (0.15f * heat * k + 0.016f) + 1);
      }
      const float alpha = a * smooth((edgeX - std::fabs(x)) / 0.28f) * topFade;
      const float c = smooth((intensity - 0.44f) / 0.51f);
      put(p, 255 * alpha, (204 * c + 38) * alpha, (139 * c * c * c + 5) * alpha, 255 * alpha);
    }
  }
}

void renderSmoke(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat, float time) {
  if (!kd::badgeRasterSizeAccepted(width, height)) return;
  assert(rgba);
  const float s = straight;
  const float hw = 1.65f + s;
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  const Columns columns(width, hw);
  const auto h = static_cast<float>(height);
  for (int i = 0; i < height; ++i) {
    std::uint8_t* row = rgba + rowBytes * static_cast<std::size_t>(i);
    const float y = rowY(i, h, 2.48f, 2.12f);
    const float rowA = smooth((y - 0.44f) / 0.48f) * (1 - smooth((y - 1.18f - 0.3f * heat) / (0.28f * heat + 0.62f)));
    if (rowA == 0) {
      clearRow(row, rowBytes);
      continue;
    }
    const float u = clamp01((y - 0.68f) / 1.66f);
    const float sway = (0.43f * std::sin(0.85f * time + 2.8f * y) + 0.29f) * u;
    const float spread = 0.48f * u + 0.88f * s + 0.65f;
    const NoiseRow ny1 = noiseRow(2.6f * y - 0.96f * time);
    const NoiseRow ny2 = noiseRow(3 * y - 1.3f * time);
    const NoiseRow ny3 = noiseRow(7 * y - 2.5f * time);
    for (int j = 0; j < width; ++j) {
      std::uint8_t* p = row + static_cast<std::size_t>(j) * 4;
      const float x = columns[j];
      const float w1 = noiseAt(ny1, 2.4f * x + 0.25f * time);
      const float q = (0.55f * (w1 - 0.5f) + x - sway) / spread;
      const float w2 = noiseAt(ny2, w1 + 2 * q);
      const float e0 = smooth((hw - std::fabs(x)) / 0.23f);
      const float e1 = smooth(0.85f * (w2 - 0.5f) + 1.45f - std::fabs(q));
      if (e0 == 0 || e1 == 0) {  // outside the plume: no third lookup
        clearPixel(p);
        continue;
      }
      const float w3 = noiseAt(ny3, 7 * x + 1.7f * w2);
      const float dens = smooth((0.74f * w2 + 0.26f * w3 - 0.11f) / 0.6f);
      const float alpha = clamp01((0.7f * dens + 0.3f) * e1 * rowA * e0 * (0.37f * heat + 0.63f));
      const float lum = 0.32f + 0.36f * w2 + 0.12f * w3 - 0.07f * q;
      const float a = 255 * alpha;
      put(p, clamp01(lum) * a, clamp01(0.98f * lum) * a, clamp01(1.04f * lum) * a, a);
    }
  }
}

void renderWax(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat) {
  if (!kd::badgeRasterSizeAccepted(width, height)) return;
  assert(rgba);
  constexpr float kPi = 3.14159265358979f;
  const float s = straight;
  const float hw = 1.6f + s;
  const float r0 = 1.19f + 0.24f * heat;
  // The rim's wobble adds at most 0.045 + 0.038 + 0.019 to R0; beyond it every pixel is clear.
  const float outside = r0 + 0.103f;
  // Well inside the lowest rim (R0 − 0.102) the edge is 1, so the face needs no angle.
  const float plainFace = std::fmin(0.98f, r0 - 0.102f - 0.03f);
  // The flat face: opaque, darker towards its raised border.
  const auto putFace = [s](std::uint8_t* p, float x, float r, float base) {
    const float k = smooth((r - 0.82f) / 0.16f);
    const float lum = base - 0.04f * x / (1 + s) - 0.15f * k;
    put(p, clamp01(0.83f * lum) * 255, clamp01(0.15f * lum) * 255, clamp01(0.19f * lum) * 255, 255);
  };
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  const Columns columns(width, hw);
  const auto h = static_cast<float>(height);
  for (int i = 0; i < height; ++i) {
    std::uint8_t* row = rgba + rowBytes * static_cast<std::size_t>(i);
    const float y = rowY(i, h, 1.6f, 3.2f);
    const float base = 0.82f + 0.105f * (y + 0.8f);
    const NoiseRow grainRow = noiseRow(25 * y);
    for (int j = 0; j < width; ++j) {
      std::uint8_t* p = row + static_cast<std::size_t>(j) * 4;
      const float x = columns[j];
      const float xs = std::copysign(maxf(std::fabs(x) - s, 0.0f), x);
      const float r = std::sqrt(xs * xs + y * y);
      if (!(r < outside)) {
        clearPixel(p);
        continue;
      }
      if (r < plainFace) {
        putFace(p, x, r, base);
        continue;
      }
      const float rim = r0 + rimWobble(x, y);
      const float edge = smooth((rim - r) / 0.025f);
      if (edge == 0) {
        clearPixel(p);
        continue;
      }
      if (r < 0.98f) {
        putFace(p, x, r, base);
        continue;
      }
      const auto profile = [&](float rho) {
        const float t = clamp01((rho - 0.91f) / (rim - 0.91f));
        return std::sin(kPi * t) * (0.12f * t + 0.15f) * smooth((rim - rho) / 0.08f);
      };
      const float slope = (profile(r + 0.012f) - profile(r - 0.012f)) / 0.024f;
      const float norm = std::sqrt(slope * slope + 1);
      const float nx = -(xs / r) * slope / norm;
      const float ny = -(y / r) * slope / norm;
      const float nz = 1 / norm;
      const float diffuse = maxf(0.0f, -0.44f * nx + 0.6f * ny + 0.67f * nz);
      const float shine = pow35(maxf(0.0f, -0.24f * nx + 0.33f * ny + 0.913f * nz));
      const float grain = noiseAt(grainRow, 25 * x);
      const float red = clamp01(0.39f + 0.42f * diffuse + 0.32f * shine + 0.023f * grain);
      const float green = clamp01(0.025f + 0.07f * diffuse + 0.44f * shine);
      const float blue = clamp01(0.06f + 0.075f * diffuse + 0.40f * shine);
      const float a = 255 * edge;
      put(p, red * a, green * a, blue * a, a);
    }
  }
}

}  // extern "C"
