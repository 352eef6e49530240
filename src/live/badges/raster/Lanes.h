// Four single-precision values side by side, for the badge rasterisers: GCC's vector
// extensions, which compile to SSE on x86-64 and NEON on ARM with no intrinsics. Arithmetic
// and comparisons work lane by lane with the built-in operators, a scalar operand standing
// for all four lanes; a comparison gives a mask of 0 or −1 per lane, and `mask ? a : b`
// picks lane by lane. Private to the raster library.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kd::lanes {

constexpr int kLanes = 4;
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
using Mask = Ints;

inline Floats load(const float* p) {
  Floats v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether any lane of the mask is set.
inline bool any(Mask m) {
  const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(m);
  return (halves[0] | halves[1]) != 0;
}

// max(v, 0) then min(·, 1). NaN gives 0.
inline Floats clamp01(Floats v) {
  const Floats low = v > 0 ? v : 0;
  return low < 1 ? low : 1;
}
// The smoothstep of v clamped to 0…1.
inline Floats smooth(Floats v) {
  const Floats c = clamp01(v);
  return c * c * (3 - 2 * c);
}
// The larger of a and b; b when a is NaN.
inline Floats maxOf(Floats a, Floats b) { return a > b ? a : b; }
// The larger of v and 0; 0 when v is NaN.
inline Floats max0(Floats v) { return v > 0 ? v : 0; }

inline Floats abs(Floats v) { return std::bit_cast<Floats>(std::bit_cast<Ints>(v) & 0x7fffffff); }
// The magnitude of `magnitude` with the sign of `sign`.
inline Floats copysign(Floats magnitude, Floats sign) {
  constexpr std::int32_t kSign = std::numeric_limits<std::int32_t>::min();
  return std::bit_cast<Floats>((std::bit_cast<Ints>(magnitude) & ~kSign) | (std::bit_cast<Ints>(sign) & kSign));
}

// A plain loop over the lanes, which the compiler turns into one vector square root.
inline Floats sqrt(Floats v) {
  Floats root;
  for (int k = 0; k < kLanes; ++k) root[k] = std::sqrt(v[k]);
  return root;
}

inline Floats toFloats(Ints v) { return __builtin_convertvector(v, Floats); }
// Requires: every lane within ±2³¹.
inline Ints floorToInts(Floats v) {
  const Ints truncated = __builtin_convertvector(v, Ints);
  return truncated + (v < toFloats(truncated));  // a set mask is −1: one down for negative fractions
}

inline Floats gather(const float* table, Ints index) {
  return Floats{table[index[0]], table[index[1]], table[index[2]], table[index[3]]};
}

// Writes `count` (1…4) pixels of four bytes (red, green, blue, alpha) from channel values in
// 0…255, each truncated toward zero and limited to the byte's range; NaN gives 0.
inline void storePixels(std::uint8_t* p, int count, Floats r, Floats g, Floats b, Floats a) {
  using Words = std::uint32_t __attribute__((vector_size(16)));
  const auto byte = [](Floats v) {
    const Floats low = v > 0 ? v : 0;
    return __builtin_convertvector(__builtin_convertvector(low < 255 ? low : 255, Ints), Words);
  };
  Words pixels;
  if constexpr (std::endian::native == std::endian::little) {
    pixels = byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
  } else {
    pixels = byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
  }
  std::memcpy(p, &pixels, static_cast<std::size_t>(count) * 4);
}

inline void clearPixels(std::uint8_t* p, int count) { std::memset(p, 0, static_cast<std::size_t>(count) * 4); }

}  // namespace kd::lanes
