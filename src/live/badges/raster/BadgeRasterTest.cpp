/*
 * Tests the badge painters and their noise through the public header alone. Most raster tests go
 * through render, which marks a fresh bitmap, calls the painter for the chosen effect and returns
 * the bytes. frameOf, rowY and columnX turn pixel indices back into badge units, so a test can
 * state its rule by position. The golden table pins exact colours at chosen pixels, while the
 * remaining tests hold rules over whole bitmaps, such as premultiplied colour and empty rows. The
 * refusal test calls the painters directly, because render sizes its bitmap from the very width
 * and height being refused.
 */
#include "live/badges/raster/BadgeRaster.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

enum class Effect { Fire, Smoke, Wax };
using enum Effect;

// Unit rectangle of each effect: its half-width without the straight part, top and height.
struct Frame {
  float halfWidth, top, span;
};
// These numbers repeat the rectangles given in the header and must change with them, or rowY and
// columnX report wrong positions. The span is top minus bottom: for fire, 2.55 − (−1.2) = 3.75.
Frame frameOf(Effect e) {
  switch (e) {
    case Fire:
      return {2, 2.55f, 3.75f};
    case Smoke:
      return {1.65f, 2.48f, 2.12f};
    case Wax:
      return {1.6f, 1.6f, 3.2f};
  }
  // Reached only by a value outside the enum, as each enumerator returns above.
  return {};
}

// Fills with a marker first, so a byte the function leaves alone shows.
std::vector<std::uint8_t> render(Effect e, int w, int h, float s, float heat, float time, float gust = 0) {
  // The cast comes first so that the whole product is computed as size_t rather than int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0xA5);
  // Only fire takes the gust, and wax takes neither time nor gust, so those arguments have no
  // effect there.
  switch (e) {
    case Fire:
      renderFire(px.data(), w, h, s, heat, time, gust);
      break;
    case Smoke:
      renderSmoke(px.data(), w, h, s, heat, time);
      break;
    case Wax:
      renderWax(px.data(), w, h, s, heat);
      break;
  }
  return px;
}

// Unit y at the centre of row i, hence the added half. Row 0 of a 32-row wax bitmap lies at 1.6 −
// 0.5 × 3.2 / 32 = 1.55.
float rowY(Effect e, int i, int h) { return frameOf(e).top - (i + 0.5f) * frameOf(e).span / h; }
// The column centre is first mapped to −1…1 and then scaled by the half-width including the
// straight part. Column 0 of 32 in wax with s = 0 gives (1/32 − 1) × 1.6 = −1.55.
float columnX(Effect e, int j, int w, float s) { return ((j + 0.5f) * 2 / w - 1) * (frameOf(e).halfWidth + s); }

TEST(BadgeNoise, TableStartsWithTheGeneratorsFirstValues) {
  // Whole coordinates involve no blending, so these are the first four table entries along x in
  // row 0. A change to the generator or its seed shows here first.
  const float expected[] = {0.2875001f, 0.5077931f, 0.6889939f, 0.9494478f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(noise(static_cast<float>(i), 0), expected[i], 1e-7f) << i;
}

TEST(BadgeNoise, RepeatsEvery64CellsAndWrapsNegativeCells) {
  for (float x : {0.25f, 3.7f, 17.5f, 40.125f}) {
    for (float y : {0.5f, 9.3f, 63.9f}) {
      // Adding 64 costs the fraction some low bits in single precision, so the two sides agree
      // closely rather than exactly.
      EXPECT_NEAR(noise(x + 64, y), noise(x, y), 1e-5f);
      EXPECT_NEAR(noise(x, y - 64), noise(x, y), 1e-5f);
    }
  }
  // Halfway between the corners of cells 63 and 0 in both directions: their plain mean.
  const float mean = (noise(63, 63) + noise(0, 63) + noise(63, 0) + noise(0, 0)) / 4;
  EXPECT_NEAR(noise(-0.5f, -0.5f), mean, 1e-6f);
}

TEST(BadgeNoise, HostileCoordinatesStayInRange) {
  // ±3e9 is finite but beyond both 2³⁰ and the range of a 32-bit integer, so it could not be
  // converted to a cell index.
  for (float v : {NAN, INFINITY, -INFINITY, 3e9f, -3e9f}) {
    const float n = noise(v, v);
    // A NaN result fails as well, since both comparisons are then false.
    EXPECT_TRUE(n >= 0 && n < 1) << v;
  }
}

TEST(BadgeNoise, SameValuesFromTwoThreadsAtOnce) {
  std::array<float, 256> first{}, second{};
  const auto sample = [](std::array<float, 256>& out) {
    // The samples run to x = 255 × 0.37 = 94.35, so they cross the table's repeat at 64 too.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = noise(static_cast<float>(i) * 0.37f, 5.5f);
  };
  // std::thread copies its arguments, so std::ref is needed for the lambda to fill this array.
  // Each thread has its own array, and both are read only after the joins.
  std::thread a(sample, std::ref(first));
  std::thread b(sample, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first, second);
  // A tolerance of 0 asks for equality: the calling thread must see the same table as the two
  // workers.
  EXPECT_NEAR(first[0], noise(0, 5.5f), 0);
}

// Golden pixels from testdata/golden.py, which computes the effects from their formulas
// alone in emulated single precision. Transcendental functions of the C library may round
// differently in the last place, so a channel may be off by a little.
struct GoldenPixel {
  Effect effect;
  int width, height;
  float straight, heat, time, gust;
  // Pixel column and row, with row 0 at the top.
  int x, y;
  std::array<int, 4> rgba;
};
// Rows with the same size and parameters sample one frame, and each such group ends with the
// corner pixel (0, 0), which must be fully transparent. Pixels need not be square: 40 × 60 fire
// spans 4 × 3.75 units, so a pixel is 0.1 wide and 0.0625 high.
const GoldenPixel kGolden[] = {
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 20, 10, {1, 0, 0, 1}},
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 26, 16, {36, 5, 0, 36}},
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 16, 23, {180, 26, 3, 180}},
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 26, 26, {255, 47, 5, 255}},
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 10, 36, {164, 155, 92, 164}},
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 22, 57, {4, 0, 0, 4}},
    {Fire, 40, 60, 0.00f, 1.00f, 0.00f, 0.00f, 0, 0, {0, 0, 0, 0}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 43, 9, {38, 5, 0, 38}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 46, 14, {255, 38, 5, 255}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 23, 16, {255, 85, 6, 255}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 25, 17, {14, 11, 4, 14}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 44, 19, {255, 38, 5, 255}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 40, 39, {116, 17, 2, 116}},
    {Fire, 56, 42, 1.00f, 0.50f, 1.25f, 0.20f, 0, 0, {0, 0, 0, 0}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 19, 19, {1, 0, 0, 1}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 23, 20, {16, 4, 0, 16}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 10, 36, {6, 1, 0, 6}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 13, 42, {16, 2, 0, 16}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 25, 43, {10, 1, 0, 10}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 20, 45, {16, 2, 0, 16}},
    {Fire, 40, 48, 0.00f, 0.00f, 3.00f, -0.20f, 0, 0, {0, 0, 0, 0}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 2, 2, {1, 1, 1, 1}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 28, 5, {16, 16, 17, 37}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 1, 10, {9, 9, 10, 13}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 5, 14, {8, 8, 8, 10}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 15, 19, {91, 89, 94, 144}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 29, 24, {0, 0, 0, 1}},
    {Smoke, 40, 26, 0.00f, 1.00f, 0.00f, 0.00f, 0, 0, {0, 0, 0, 0}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 21, 5, {0, 0, 0, 1}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 61, 8, {24, 23, 24, 39}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 12, 12, {57, 56, 60, 96}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 21, 15, {45, 44, 47, 86}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 40, 18, {63, 62, 65, 127}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 49, 22, {0, 0, 0, 1}},
    {Smoke, 64, 24, 1.00f, 0.40f, 2.50f, 0.00f, 0, 0, {0, 0, 0, 0}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 14, 1, {118, 37, 40, 131}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 25, 8, {177, 22, 31, 255}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 21, 13, {192, 34, 44, 255}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 6, 18, {128, 10, 19, 255}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 6, 23, {177, 22, 32, 255}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 16, 30, {22, 2, 3, 35}},
    {Wax, 32, 32, 0.00f, 1.00f, 0.00f, 0.00f, 0, 0, {0, 0, 0, 0}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 11, 4, {205, 24, 34, 253}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 30, 9, {203, 36, 46, 255}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 43, 13, {189, 34, 43, 255}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 5, 18, {164, 16, 26, 255}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 25, 22, {177, 32, 40, 255}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 17, 28, {1, 0, 0, 1}},
    {Wax, 52, 32, 1.00f, 0.00f, 0.00f, 0.00f, 0, 0, {0, 0, 0, 0}},
};

TEST(BadgeRaster, MatchesIndependentlyComputedPixels) {
  for (const GoldenPixel& g : kGolden) {
    const auto px = render(g.effect, g.width, g.height, g.straight, g.heat, g.time, g.gust);
    // Byte offset of the pixel's red channel. Pixel (20, 10) in a bitmap 40 wide starts at (10 ×
    // 40 + 20) × 4 = 1680.
    const std::size_t at = (static_cast<std::size_t>(g.y) * g.width + g.x) * 4;
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(px[at + c], g.rgba[c], 2) << "effect " << static_cast<int>(g.effect) << " size " << g.width << "×"
                                            << g.height << " pixel (" << g.x << ", " << g.y << ") channel " << c;
    }
  }
}

struct Case {
  Effect effect;
  int width, height;
  float straight, heat, time, gust;
};
// Widths 53, 3 and 1 are not multiples of four, so their rows end in a group smaller than the four
// lanes of Lanes.h.
const Case kCases[] = {
    {Fire, 80, 75, 0, 1, 0, 0},          {Fire, 120, 75, 1, 0.6f, 2.3f, 0.28f},
    {Fire, 80, 160, 0, 0, 7, -0.28f},    {Smoke, 53, 34, 0, 1, 0, 0},
    {Smoke, 200, 68, 1.5f, 0.3f, 11, 0}, {Wax, 52, 52, 0, 1, 0, 0},
    {Wax, 160, 64, 1.2f, 0.5f, 0, 0},    {Fire, 1, 1, 0, 1, 0, 0},
    {Wax, 3, 640, 0, 1, 0, 0},
};

TEST(BadgeRaster, EveryByteWrittenAndEveryChannelWithinItsAlpha) {
  for (const Case& c : kCases) {
    const auto px = render(c.effect, c.width, c.height, c.straight, c.heat, c.time, c.gust);
    int lit = 0;
    for (std::size_t p = 0; p < px.size(); p += 4) {
      ASSERT_FALSE(px[p] == 0xA5 && px[p + 1] == 0xA5 && px[p + 2] == 0xA5 && px[p + 3] == 0xA5)
          << "untouched pixel " << p / 4 << " of effect " << static_cast<int>(c.effect);
      // Premultiplied colour is the colour times alpha, so no channel may exceed alpha.
      for (int k = 0; k < 3; ++k) ASSERT_LE(px[p + k], px[p + 3]) << "pixel " << p / 4;
      lit += px[p + 3] > 0;
    }
    // The 1 × 1 bitmap samples just the centre of the rectangle, so no colour is demanded of it.
    if (c.width > 1) {
      EXPECT_GT(lit, 0) << "effect " << static_cast<int>(c.effect) << " drew nothing";
    }
  }
}

// Rows that can carry no colour must be all zero bytes: the fire's top, everything above the
// highest flame at heat 0, the smoke below its plume.
TEST(BadgeRaster, EmptyRowsAreZero) {
  struct RowRule {
    Case c;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    bool (*empty)(float y);
  };
  // The limits are in badge units and depend on each row's parameters, above all heat: fire at
  // heat 1 must be empty from 2.45 up, at heat 0 already from 1.035. With 200 rows of 0.01875
  // units, the first rule covers rows 0 to 4.
  const RowRule rules[] = {
      {{Fire, 80, 200, 0, 1, 0.4f, 0.2f}, [](float y) { return y >= 2.45f; }},
      {{Fire, 120, 200, 1, 0, 0.4f, 0}, [](float y) { return y >= 1.035f; }},
      {{Smoke, 80, 120, 0, 1, 3, 0}, [](float y) { return y <= 0.44f; }},
      {{Smoke, 80, 120, 1, 0, 0, 0}, [](float y) { return y <= 0.44f; }},
  };
  for (const RowRule& rule : rules) {
    const Case& c = rule.c;
    const auto px = render(c.effect, c.width, c.height, c.straight, c.heat, c.time, c.gust);
    int checked = 0;
    for (int i = 0; i < c.height; ++i) {
      if (!rule.empty(rowY(c.effect, i, c.height))) continue;
      ++checked;
      for (int b = 0; b < c.width * 4; ++b) ASSERT_EQ(px[static_cast<std::size_t>(i) * c.width * 4 + b], 0) << i;
    }
    // Without this, a limit outside the bitmap would select no rows and the test would pass
    // without checking anything.
    EXPECT_GT(checked, 0);
  }
}

TEST(BadgeRaster, WaxFaceOpaqueAndNothingBeyondTheRim) {
  for (const Case& c : {Case{Wax, 64, 64, 0, 0, 0, 0}, Case{Wax, 128, 64, 1, 1, 0, 0}}) {
    const auto px = render(Wax, c.width, c.height, c.straight, c.heat, 0);
    // The farthest the rim may reach: mean radius 1.19, pushed out by up to 0.24 with heat, plus a
    // wobble of 0.102. That makes 1.292 at heat 0 and 1.532 at heat 1, both inside the 1.6 margin
    // of the bitmap.
    const float outer = 1.19f + 0.24f * c.heat + 0.102f;
    for (int i = 0; i < c.height; ++i) {
      for (int j = 0; j < c.width; ++j) {
        const float x = columnX(Wax, j, c.width, c.straight);
        const float y = rowY(Wax, i, c.height);
        // Distance is measured from the stadium's middle segment: zero along x over the straight
        // part, then from the centre of the round end. With s = 1, the point (1.6, 0.8) gives xs =
        // 0.6 and r = 1, on the plate's edge.
        const float xs = std::fmax(std::fabs(x) - c.straight, 0.0f);
        const float r = std::hypot(xs, y);
        const auto alpha = px[(static_cast<std::size_t>(i) * c.width + j) * 4 + 3];
        // Between 0.98 and outer nothing is asserted, as the wobbling rim passes through there.
        if (r < 0.98f) {
          EXPECT_EQ(alpha, 255) << j << "," << i;
        }
        if (r > outer) {
          EXPECT_EQ(alpha, 0) << j << "," << i;
        }
      }
    }
  }
  // With s = 0 and heat 0 the rim wobbles between 1.088 and 1.292 units.
  const auto px = render(Wax, 400, 400, 0, 0, 0);
  // The inverse of columnX and rowY for this bitmap: the pixel containing a unit point. For x =
  // 1.33 it is column 366 of 400.
  const auto alphaAt = [&](float x, float y) {
    const int j = static_cast<int>((x / 1.6f + 1) / 2 * 400);
    const int i = static_cast<int>((1.6f - y) / 3.2f * 400);
    return px[(static_cast<std::size_t>(i) * 400 + j) * 4 + 3];
  };
  for (int k = 0; k < 16; ++k) {
    // Steps of π/8, so sixteen of them go once round the seal.
    const float a = static_cast<float>(k) * 0.3926991f;
    // 1.05 and 1.33 each clear the wobble range by about 0.038 units, far more than the 0.008-unit
    // pixel, so snapping to a pixel cannot change the outcome.
    EXPECT_GT(alphaAt(1.05f * std::cos(a), 1.05f * std::sin(a)), 0) << a;
    EXPECT_EQ(alphaAt(1.33f * std::cos(a), 1.33f * std::sin(a)), 0) << a;
  }
}

TEST(BadgeRaster, RefusedSizesWriteNothing) {
  struct Size {
    std::int32_t width, height;
  };
  // The last two sizes test the caps separately: the first breaks only the side limit, while 4097
  // × 4097 has legal sides but 16,785,409 pixels against the 16,777,216 allowed.
  const Size refused[] = {{0, 10}, {10, 0}, {-4, 10}, {10, -1}, {kBadgeRasterMaxSide + 1, 2}, {4097, 4097}};
  std::array<std::uint8_t, 64> guard{};
  guard.fill(0x5A);
  for (const Size& s : refused) {
    // Refused sizes never touch the buffer, so a small one stands for any.
    renderFire(guard.data(), s.width, s.height, 0, 1, 0, 0);
    renderSmoke(guard.data(), s.width, s.height, 0, 1, 0);
    renderWax(guard.data(), s.width, s.height, 0, 1);
    for (auto b : guard) ASSERT_EQ(b, 0x5A) << s.width << "×" << s.height;
    EXPECT_FALSE(kd::badgeRasterSizeAccepted(s.width, s.height));
  }
  // Exactly at the pixel cap, which is inclusive.
  EXPECT_TRUE(kd::badgeRasterSizeAccepted(4096, 4096));
}

}  // namespace
