// Small shading helpers of the finish kernels: mixing, ramps, hashed value noise (a fixed
// integer hash, so frames are the same on every run and every worker) and luminance.
#pragma once

#include "shaders/render/ShaderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kd::finish {

inline constexpr float kPi = 3.14159265f;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
inline float fract(float v) { return v - std::floor(v); }
inline float smoothstep(float e0, float e1, float v) {
  const float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

inline Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
// `top` (premultiplied) laid over `bottom`.
inline Rgba over(const Rgba& top, const Rgba& bottom) {
  const float k = 1 - top.a;
  return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}
// An opaque colour given un-premultiplied, at alpha a.
inline Rgba withAlpha(float r, float g, float b, float a) { return {r * a, g * a, b * a, a}; }

// Luminance of a premultiplied colour, un-premultiplied first.
inline float luminance(const Rgba& c) {
  if (c.a <= 0) return 0;
  return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / c.a;
}

// v to the power N by repeated squaring, for the sharp highlights.
template <int N>
inline float power(float v) {
  if constexpr (N == 1) {
    return v;
  } else if constexpr (N % 2 == 0) {
    const float h = power<N / 2>(v);
    return h * h;
  } else {
    return v * power<N - 1>(v);
  }
}

// A hash of a lattice point to 0…1.
inline float hash(int x, int y, int z = 0) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(z) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// Smooth value noise in 0…1.
inline float noise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  return mix(mix(hash(ix, iy), hash(ix + 1, iy), sx), mix(hash(ix, iy + 1), hash(ix + 1, iy + 1), sx), sy);
}

// Three octaves of noise, in 0…1.
inline float fbm(float x, float y) {
  return noise(x, y) * 0.5714f + noise(x * 2.03f + 17.1f, y * 2.03f + 3.7f) * 0.2857f +
         noise(x * 4.11f + 5.3f, y * 4.11f + 29.9f) * 0.1429f;
}

// A colour from a hue in 0…1 (a cosine rainbow).
inline void rainbow(float hue, float& r, float& g, float& b) {
  r = 0.5f + 0.5f * std::cos(2 * kPi * hue);
  g = 0.5f + 0.5f * std::cos(2 * kPi * (hue - 0.333f));
  b = 0.5f + 0.5f * std::cos(2 * kPi * (hue - 0.667f));
}

}  // namespace kd::finish

namespace kd::finish {

// The two nearest of jittered lattice points (cells of side 1) to (x, y): distances f1 ≤
// f2 and the nearest point's cell, for cells, crackle and plates.
struct Voronoi {
  float f1 = 81, f2 = 81;
  int cellX = 0, cellY = 0;
  float pointX = 0, pointY = 0;  // the nearest point
};
inline Voronoi voronoi(float x, float y, int salt = 0) {
  Voronoi v;
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int cx = ix + i, cy = iy + j;
      const float px = float(cx) + 0.1f + 0.8f * hash(cx, cy, salt),
                  py = float(cy) + 0.1f + 0.8f * hash(cx, cy, salt + 1);
      // Squared distances while searching: the square root keeps their order. Selected
      // without branches, which would be mispredicted about every other point.
      const float d = (px - x) * (px - x) + (py - y) * (py - y);
      const bool nearest = d < v.f1;
      v.f2 = nearest ? v.f1 : std::min(d, v.f2);
      v.f1 = nearest ? d : v.f1;
      v.cellX = nearest ? cx : v.cellX, v.cellY = nearest ? cy : v.cellY;
      v.pointX = nearest ? px : v.pointX, v.pointY = nearest ? py : v.pointY;
    }
  }
  v.f1 = std::sqrt(v.f1), v.f2 = std::sqrt(v.f2);
  return v;
}

}  // namespace kd::finish
