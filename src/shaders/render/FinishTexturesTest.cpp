#include "shaders/render/FinishTextures.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

#include <functional>

namespace kd {
namespace {

using testing::filledImage;

// An image of side × side transparent pixels with `paint` drawn over it in raw rows.
QImage picture(int side, const std::function<QRgb(int x, int y)>& paint) {
  QImage image = filledImage(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = paint(x, y);
  return image;
}

constexpr QRgb kOpaqueBlack = 0xff000000;

TEST(RoofLine, EveryColumnByTheFirstRowAboveAlpha154) {
  struct Case {
    const char* name;
    QImage image;
    int column;
    std::uint8_t height, found;
  };
  const Case cases[] = {
      {"transparent", filledImage(192, 192, 0), 100, 0, 0},
      {"opaque square", filledImage(192, 192, kOpaqueBlack), 0, 0, 255},
      // 96 × 255 / 192 = 127.5 rounds away from zero.
      {"half height", picture(192, [](int, int y) { return y >= 96 ? kOpaqueBlack : 0u; }), 191, 128, 255},
      // Alpha 154 is not above the threshold; 155 at row 10 is (13.28 rounds down).
      {"threshold", picture(192, [](int, int y) { return y == 0    ? 0x9a9a9a9au
                                                         : y == 10 ? 0x9b000000u
                                                                   : 0u; }), 5, 13,
       255},
      {"drawn larger", filledImage(384, 384, kOpaqueBlack), 191, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RoofLine> roof = roofLine(c.image);
    ASSERT_TRUE(roof);
    EXPECT_EQ(roof->texels[static_cast<std::size_t>(c.column * 2)], c.height);
    EXPECT_EQ(roof->texels[static_cast<std::size_t>(c.column * 2 + 1)], c.found);
    // Every case paints all columns alike.
    for (int x = 0; x < RoofLine::kWidth; ++x) EXPECT_EQ(roof->texels[static_cast<std::size_t>(x * 2)], c.height);
  }
  EXPECT_FALSE(roofLine(QImage()));
}

std::array<std::uint8_t, 4> texel(const GrainMap& map, int x, int y) {
  const auto at = map.texels.begin() + (y * GrainMap::kSide + x) * 4;
  return {at[0], at[1], at[2], at[3]};
}

TEST(WoodGrainMap, RegionsCarryTheirGrainAngle) {
  // One region, the whole raster, round: a random angle from the seed at index 0,
  // d = 59 / 251, θ = (d − 0.5) × 1.4.
  const std::optional<GrainMap> clear = woodGrainMap(filledImage(128, 128, 0));
  ASSERT_TRUE(clear);
  for (const auto& [x, y] : {std::pair{0, 0}, {127, 127}, {64, 3}})
    EXPECT_EQ(texel(*clear, x, y), (std::array<std::uint8_t, 4>{246, 81, 59, 255}));

  // A red stripe 100 long and 4 high runs at angle 0; its seed is pixel 60 × 128 + 10.
  const std::optional<GrainMap> stripe = woodGrainMap(
      picture(128, [](int x, int y) { return x >= 10 && x < 110 && y >= 60 && y < 64 ? 0xffff0000u : 0xff0000ffu; }));
  ASSERT_TRUE(stripe);
  for (const auto& [x, y] : {std::pair{10, 60}, {109, 63}, {50, 61}})
    EXPECT_EQ(texel(*stripe, x, y), (std::array<std::uint8_t, 4>{255, 127, 144, 255}));
  EXPECT_FALSE(woodGrainMap(QImage()));
}

TEST(WoodGrainMap, SimilarityIsMeasuredAgainstTheSeed) {
  // Columns step by 20 in red: each column is within 34 of its neighbour, but only two
  // in a row are within 34 of the band's seed, so the gradient is cut into bands of two
  // columns, tall and thin, whose grain runs down (θ = π/2).
  const std::optional<GrainMap> map =
      woodGrainMap(picture(128, [](int x, int) { return qRgb(std::min(x * 20, 255), 0, 0); }));
  ASSERT_TRUE(map);
  const auto region = [&](int x) { return texel(*map, x, 40)[2]; };
  EXPECT_EQ(region(0), region(1));
  EXPECT_NE(region(1), region(2));
  EXPECT_EQ(region(2), region(3));
  EXPECT_NE(region(3), region(4));
  EXPECT_EQ(texel(*map, 2, 0)[0], 127);
  EXPECT_EQ(texel(*map, 2, 0)[1], 255);
}

TEST(GlossFace, BoxesThePixelsOfAlpha128AndMore) {
  struct Case {
    const char* name;
    QImage image;
    std::array<float, 4> face;
  };
  const Case cases[] = {
      {"no picture", QImage(), {0, 0, 1, 1}},
      {"transparent", filledImage(256, 256, 0), {0, 0, 1, 1}},
      {"opaque square", filledImage(256, 256, kOpaqueBlack), {0, 0, 1, 1}},
      {"box",
       picture(256, [](int x, int y) { return x >= 64 && x < 192 && y >= 32 && y < 96 ? kOpaqueBlack : 0u; }),
       {0.25f, 0.125f, 0.5f, 0.25f}},
      {"threshold",
       picture(256,
               [](int x, int y) { return x == 0 && y == 0     ? 0x7f000000u
                                         : x == 10 && y == 20 ? 0x80000000u
                                                              : 0u; }),
       {10 / 256.f, 20 / 256.f, 1 / 256.f, 1 / 256.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(glossFace(c.image), c.face);
  }
}

TEST(MaterialTufts, OnlyCloudsAndGrassHaveTufts) {
  const QImage opaque = filledImage(128, 128, kOpaqueBlack);
  for (const EnumCase<ShaderEffect>& c : kShaderEffectCases) {
    SCOPED_TRACE(c.raw);
    const bool tufted = c.value == ShaderEffect::clouds || c.value == ShaderEffect::grass;
    EXPECT_EQ(materialTufts(c.value, opaque).has_value(), tufted);
  }
  EXPECT_FALSE(materialTufts(ShaderEffect::grass, filledImage(128, 128, 0)));
  EXPECT_FALSE(materialTufts(ShaderEffect::grass, QImage()));
}

TEST(MaterialTufts, GrassFollowsTheFixedGeneratorInGridOrder) {
  // The generator from 9743 yields 0.011991, 0.005351, 0.932231, then 0.318320,
  // 0.764827, 0.568785 for the second cell.
  const std::optional<MaterialTufts> grass = materialTufts(ShaderEffect::grass, filledImage(128, 128, kOpaqueBlack));
  ASSERT_TRUE(grass);
  ASSERT_EQ(grass->count(), 42 * 42);
  const TuftRoot expected[] = {{0.011991262f / 42, 0.005350888f / 42, 0.93223113f, 1},
                               {1.31831992f / 42, 0.76482677f / 42, 0.56878549f, 1}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(grass->roots[static_cast<std::size_t>(i)].x, expected[i].x);
    EXPECT_FLOAT_EQ(grass->roots[static_cast<std::size_t>(i)].y, expected[i].y);
    EXPECT_FLOAT_EQ(grass->roots[static_cast<std::size_t>(i)].random, expected[i].random);
    EXPECT_FLOAT_EQ(grass->roots[static_cast<std::size_t>(i)].weight, expected[i].weight);
  }
  // Alpha 199 is above 0.78; 198 is not.
  EXPECT_EQ(materialTufts(ShaderEffect::grass, filledImage(128, 128, 0xc7000000))->count(), 42 * 42);
  EXPECT_FALSE(materialTufts(ShaderEffect::grass, filledImage(128, 128, 0xc6000000)));
}

TEST(MaterialTufts, CloudsDrawTheHeaviestLast) {
  // White on the left weighs 0, black on the right 1, pure red is clamped to 1.
  const QImage halves = picture(128, [](int x, int y) {
    return x < 64 ? 0xffffffffu : y < 64 ? kOpaqueBlack : 0xffff0000u;
  });
  const std::optional<MaterialTufts> clouds = materialTufts(ShaderEffect::clouds, halves);
  ASSERT_TRUE(clouds);
  EXPECT_EQ(clouds->roots.front().weight, 0);
  EXPECT_EQ(clouds->roots.back().weight, 1);
  // Stable: equal weights keep the grid order, row by row.
  for (std::size_t i = 1; i < clouds->roots.size(); ++i) {
    const TuftRoot& a = clouds->roots[i - 1];
    const TuftRoot& b = clouds->roots[i];
    ASSERT_LE(a.weight, b.weight);
    if (a.weight == b.weight) {
      const auto cell = [](const TuftRoot& r) { return std::pair{int(r.y * 24), int(r.x * 24)}; };
      EXPECT_LT(cell(a), cell(b)) << i;
    }
  }
  const std::optional<MaterialTufts> grass = materialTufts(ShaderEffect::grass, halves);
  ASSERT_TRUE(grass);
  EXPECT_EQ(grass->roots.front().weight, 0);
  EXPECT_LT(grass->roots.front().x, 1.0f / 42);
  EXPECT_LT(grass->roots.front().y, 1.0f / 42);
}

}  // namespace
}  // namespace kd
