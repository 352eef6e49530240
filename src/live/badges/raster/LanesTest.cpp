/*
 * Pins the lane helpers of the rasterisers at the inputs where vector code most easily departs
 * from scalar code: NaN, negative zero, negative fractions and values beyond a byte. Each test
 * puts different cases into the four lanes of one vector, so it also shows that lanes do not
 * affect one another.
 */
#include "live/badges/raster/Lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using kd::lanes::Floats;

// Each lane must behave as the scalar code it replaced, including at NaN and the limits.
TEST(BadgeLanes, ClampsAndMaximaTreatNanAsTheLowerBound) {
  const Floats v{NAN, -0.5f, 0.25f, 7};
  const Floats clamped = kd::lanes::clamp01(v);
  const Floats positive = kd::lanes::max0(v);
  // Adding a scalar to a zero vector spreads it over all four lanes.
  const Floats larger = kd::lanes::maxOf(v, Floats{} + 0.5f);
  const std::array<float, 4> expectClamped{0, 0, 0.25f, 1}, expectPositive{0, 0, 0.25f, 7},
      expectLarger{0.5f, 0.5f, 0.5f, 7};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(clamped[k], expectClamped[k]) << k;
    EXPECT_EQ(positive[k], expectPositive[k]) << k;
    EXPECT_EQ(larger[k], expectLarger[k]) << k;
  }
}

TEST(BadgeLanes, FloorRoundsNegativeFractionsDown) {
  struct Row {
    Floats in;
    std::array<std::int32_t, 4> floor;
  };
  // Conversion truncates toward zero, so −0.5 first becomes 0; as −0.5 < 0, the mask of −1 then
  // brings it to −1. Whole values such as −1 must not be lowered again.
  const Row rows[] = {
      {{-0.5f, -1, -1.25f, -0.0f}, {-1, -1, -2, 0}},
      {{0.5f, 1, 63.999f, 1e9f}, {0, 1, 63, 1000000000}},
  };
  for (const Row& row : rows) {
    const kd::lanes::Ints floor = kd::lanes::floorToInts(row.in);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(floor[k], row.floor[k]) << row.in[k];
  }
}

TEST(BadgeLanes, SignHelpersKeepMagnitudes) {
  const Floats v{-2, 3, -0.0f, 0.5f};
  const Floats magnitude = kd::lanes::abs(v);
  const Floats signedLike = kd::lanes::copysign(Floats{1, 1, 1, 1}, v);
  const std::array<float, 4> expectAbs{2, 3, 0, 0.5f}, expectSign{-1, 1, -1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(magnitude[k], expectAbs[k]) << k;
    // Equality treats −0 and 0 as the same, so only the sign bit shows that abs cleared it.
    EXPECT_FALSE(std::signbit(magnitude[k])) << k;
    EXPECT_EQ(signedLike[k], expectSign[k]) << k;
  }
}

// Bytes in red, green, blue, alpha order; truncated, limited to 0…255, NaN as 0; only the
// pixels asked for are written.
TEST(BadgeLanes, StoredPixelsAreTruncatedLimitedBytesInOrder) {
  std::array<std::uint8_t, 20> out{};
  out.fill(0xA5);
  const Floats r{254.9f, -3, NAN, 1e9f}, g{1.99f, 0, 255, 128.5f}, b{0.5f, 300, 17, 0}, a{255, 0.2f, 64, 256};
  kd::lanes::storePixels(out.data(), 3, r, g, b, a);
  // Three pixels fill twelve bytes; the remaining eight must keep the marker.
  const std::array<std::uint8_t, 20> expected{254, 1,  0,    255,  0,    0,    255,  0,    0,    255,
                                              17,  64, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(out, expected);
  // Now the fourth lane is written too, at bytes 16 to 19. Its red of 1e9 must be limited to 255
  // rather than wrap.
  kd::lanes::storePixels(out.data() + 4, 4, r, g, b, a);
  EXPECT_EQ(out[16], 255);
  EXPECT_EQ(out[17], 128);
  EXPECT_EQ(out[19], 255);
}

TEST(BadgeLanes, AnyLooksAtEveryLane) {
  for (int k = 0; k < 4; ++k) {
    kd::lanes::Mask m{};
    EXPECT_FALSE(kd::lanes::any(m));
    // One lane at a time, because any folds the mask into two 64-bit halves and must notice either
    // part of each.
    m[k] = -1;
    EXPECT_TRUE(kd::lanes::any(m)) << k;
  }
}

}  // namespace
