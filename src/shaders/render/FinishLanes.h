// Four pixels at a time (SSE2 wide): the shading helpers over lanes of floats. Each lane
// is computed by the same operations in the same order as one pixel would be, so a
// finish gives the same picture whichever form it uses.
#pragma once

#include <cmath>
#include <cstdint>

// Marks a function that works four lanes at a time, with all it calls built into it. On
// x86-64 it is built twice, for SSE4.1 (which multiplies whole numbers and rounds lanes
// in one instruction each, as the hashes and floors need) and for any x86-64, and the
// loader picks the one the processor runs; both give the same results. (Clang, which
// the checks parse with, takes no function built twice that is also flattened.)
#if defined(__x86_64__) && !defined(__clang__)
#define KD_FINISH_LANES [[gnu::flatten, gnu::target_clones("avx2", "sse4.1", "default")]]
#else
#define KD_FINISH_LANES [[gnu::flatten]]
#endif

namespace kd::finish {

using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));
inline constexpr int kLanes = 4;

// Four premultiplied colours.
struct RgbaLanes {
  Floats r, g, b, a;
};

inline Floats clamp01(Floats v) {
  v = v < 0.0f ? Floats{} : v;
  return v > 1.0f ? Floats{} + 1.0f : v;
}
inline Floats squareRoot(Floats v) {
  for (int i = 0; i < kLanes; ++i) v[i] = std::sqrt(v[i]);
  return v;
}
inline Floats smoothstep(float e0, float e1, Floats v) {
  const Floats t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline Floats toFloats(Ints v) { return __builtin_convertvector(v, Floats); }
// The lanes rounded down, as integers; exact for values within the int range.
inline Ints floorToInts(Floats v) {
  const Ints truncated = __builtin_convertvector(v, Ints);
  return truncated + (toFloats(truncated) > v);  // a true comparison is -1
}
// Whether any lane of a comparison's result is true.
inline bool anyLane(Ints v) { return (v[0] | v[1] | v[2] | v[3]) != 0; }
// The centres of pixels x…x+3 of a row.
inline Floats centres(int x) { return toFloats(Ints{0, 1, 2, 3} + x) + 0.5f; }

// e to the power of each lane, within a few units in the last place of the one-pixel
// `std::exp` (not identical to it): 2 to the power of the nearest whole number, times a
// polynomial of the remainder.
inline Floats exp(Floats x) {
  x = x < -87.0f ? Floats{} - 87.0f : x;
  x = x > 88.0f ? Floats{} + 88.0f : x;
  const Ints n = floorToInts(x * 1.44269504f + 0.5f);
  const Floats whole = toFloats(n);
  const Floats r = x - whole * 0.693359375f + whole * 2.12194440e-4f;
  Floats y = 1.9875691500e-4f * r + 1.3981999507e-3f;
  y = y * r + 8.3334519073e-3f;
  y = y * r + 4.1665795894e-2f;
  y = y * r + 1.6666665459e-1f;
  y = y * r + 5.0000001201e-1f;
  y = y * r * r + r + 1.0f;
  Floats scale;
  const Ints bits = (n + 127) << 23;
  __builtin_memcpy(&scale, &bits, sizeof scale);
  return y * scale;
}

// The sine of each lane, as the one-pixel `std::sin` gives it but for a rare difference in
// the last place, far cheaper than four library calls: the angle less the nearest
// quarter turn, then the sine or cosine polynomial of that, all in double precision so
// that the float rounds as the library's does.
inline Floats sine(Floats x) {
  using Doubles = double __attribute__((vector_size(32)));
  using Longs = std::int64_t __attribute__((vector_size(32)));
  const Doubles d = __builtin_convertvector(x, Doubles);
  const Ints quarter = floorToInts(x * 0.636619772f + 0.5f);  // near enough: |r| stays below 0.8
  const Doubles n = __builtin_convertvector(quarter, Doubles);
  // π/2 as a 33-bit head and a tail: n times the head is exact for the times finishes use.
  const Doubles r = (d - n * 1.57079632673412561417e+00) - n * 6.07710050650619224932e-11;
  const Doubles z = r * r;
  const Doubles sin = r + r * z *
                              (-1.66666666666666324348e-01 +
                               z * (8.33333333332248946124e-03 +
                                    z * (-1.98412698298579493134e-04 +
                                         z * (2.75573137070700676789e-06 +
                                              z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const Doubles cos = 1 - 0.5 * z +
                      z * z *
                          (4.16666666666666019037e-02 +
                           z * (-1.38888888888741095749e-03 +
                                z * (2.48015872894767294178e-05 +
                                     z * (-2.75573143513906633035e-07 +
                                          z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  // Quarter turns 0…3: sin, cos, −sin, −cos.
  Doubles v = __builtin_convertvector(quarter & 1, Longs) != 0 ? cos : sin;
  v = __builtin_convertvector(quarter & 2, Longs) != 0 ? -v : v;
  return __builtin_convertvector(v, Floats);
}

// `hash` of four lattice points.
inline Floats hash(Ints x, Ints y, int z = 0) {
  Words h = Words(x) * 374761393u + Words(y) * 668265263u + static_cast<std::uint32_t>(z) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return toFloats(Ints((h ^ (h >> 16)) & 0xffffff)) / 16777216.0f;
}

// `noise` at four points.
inline Floats noise(Floats x, Floats y) {
  const Ints ix = floorToInts(x), iy = floorToInts(y);
  const Floats tx = x - toFloats(ix), ty = y - toFloats(iy);
  const Floats sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const auto mix = [](Floats a, Floats b, Floats t) { return a + (b - a) * t; };
  return mix(mix(hash(ix, iy), hash(ix + 1, iy), sx), mix(hash(ix, iy + 1), hash(ix + 1, iy + 1), sx), sy);
}

// `fbm` at four points.
inline Floats fbm(Floats x, Floats y) {
  return noise(x, y) * 0.5714f + noise(x * 2.03f + 17.1f, y * 2.03f + 3.7f) * 0.2857f +
         noise(x * 4.11f + 5.3f, y * 4.11f + 29.9f) * 0.1429f;
}

// `voronoi` at four points: the distances to the nearest and second nearest points and
// the nearest point's cell.
struct VoronoiLanes {
  Floats f1, f2;
  Ints cellX, cellY;
};
inline VoronoiLanes voronoi(Floats x, Floats y, int salt = 0) {
  VoronoiLanes v{Floats{} + 81, Floats{} + 81, Ints{}, Ints{}};
  const Ints ix = floorToInts(x), iy = floorToInts(y);
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const Ints cx = ix + i, cy = iy + j;
      const Floats px = toFloats(cx) + 0.1f + 0.8f * hash(cx, cy, salt),
                   py = toFloats(cy) + 0.1f + 0.8f * hash(cx, cy, salt + 1);
      const Floats d = (px - x) * (px - x) + (py - y) * (py - y);
      const Ints nearest = d < v.f1;
      v.f2 = nearest ? v.f1 : (v.f2 < d ? v.f2 : d);
      v.f1 = nearest ? d : v.f1;
      v.cellX = nearest ? cx : v.cellX, v.cellY = nearest ? cy : v.cellY;
    }
  }
  v.f1 = squareRoot(v.f1), v.f2 = squareRoot(v.f2);
  return v;
}

}  // namespace kd::finish
