/*
 * Checks the mip chain, the choice of level and the samplers on small pictures. The first two
 * tests compare with values worked out by hand; the last holds the four-point sampler to the
 * single-point one, so it relies on the second test for correctness.
 */
#include "shaders/render/ShaderTexture.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(ShaderTexture, UploadBuildsTheMipChainOfBoxAverages) {
  // Opaque red and clear pixels in a 2 × 2 checker average to half-transparent red.
  QImage checker = testing::filledImage(2, 2, 0);
  reinterpret_cast<QRgb*>(checker.scanLine(0))[0] = 0xffff0000;
  reinterpret_cast<QRgb*>(checker.scanLine(1))[1] = 0xffff0000;
  const auto small = ShaderTexture::upload(checker, 2);
  ASSERT_TRUE(small);
  ASSERT_EQ(small->levelCount(), 2);
  // Alpha and red each sum to 2 × 255 = 510 and round to 128, which is 0x80.
  EXPECT_EQ(testing::argbAt(small->level(1), 0, 0), 0x80800000u);

  const auto big = ShaderTexture::upload(testing::filledImage(10, 10, 0xff336699), 1024);
  ASSERT_TRUE(big);
  // 1024 takes ten halvings to reach 1, and the base makes eleven levels.
  EXPECT_EQ(big->levelCount(), 11);
  // Drawn at 160 pixels, the 256-pixel level serves: no aliasing, and not forty times the pixels.
  EXPECT_EQ(big->level(big->levelFor(160)).width(), 256);
  EXPECT_EQ(big->level(big->levelFor(1024)).width(), 1024);
  EXPECT_EQ(big->level(big->levelFor(1)).width(), 1);
  EXPECT_FALSE(ShaderTexture::upload(QImage(), 16));
  EXPECT_FALSE(ShaderTexture::upload(checker, 0));
}

TEST(ShaderTexture, SamplesBilinearlyWithEdgesClamped) {
  // Left column black, right column white.
  QImage halves = testing::filledImage(2, 2, 0xff000000);
  for (int y = 0; y < 2; ++y) reinterpret_cast<QRgb*>(halves.scanLine(y))[1] = 0xffffffff;
  const auto row = ShaderTexture::upload(halves, 2);
  ASSERT_TRUE(row);
  struct Case {
    float u, expected;
  };
  // The position between column centres is 2u − 0.5: 0.25 lands on column 0, 0.5 halfway and 0.75
  // on column 1. The outer cases, −0.5 and 3.5, clamp to the edge columns.
  for (const Case c : {Case{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.5f}, {0.75f, 1.0f}, {2.0f, 1.0f}}) {
    SCOPED_TRACE(c.u);
    EXPECT_NEAR(row->sample(0, c.u, 0.5f).r, c.expected, 0.01f);
    EXPECT_NEAR(row->sample(0, c.u, 0.5f).a, 1.0f, 0.01f);
  }
}

}  // namespace
}  // namespace kd

namespace kd {

TEST(ShaderTexture, SamplesFourPointsAsItSamplesOne) {
  QImage picture(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y) {
    // Red varies only with x and green only with y, so swapped axes or channels would show.
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgba(40 * x, 90 * y, 17 * (x + y), 200 + 10 * y));
  }
  const auto texture = ShaderTexture::data(picture);
  // Coordinates below 0 and above 1 exercise the clamps at both ends.
  const finish::Floats us[] = {{-0.2f, 0.0f, 0.33f, 0.5f}, {0.77f, 1.0f, 1.3f, 0.1f}};
  const finish::Floats vs[] = {{0.5f, -1.0f, 0.9f, 0.17f}, {0.0f, 1.0f, 0.45f, 2.0f}};
  for (std::size_t c = 0; c < std::size(us); ++c) {
    const finish::RgbaLanes four = texture->sample(0, us[c], vs[c]);
    for (int i = 0; i < finish::kLanes; ++i) {
      const Rgba one = texture->sample(0, us[c][i], vs[c][i]);
      // Equality is exact, so a change to the arithmetic of one sampler, even to its order, must
      // be made in the other too.
      EXPECT_EQ(four.r[i], one.r);
      EXPECT_EQ(four.g[i], one.g);
      EXPECT_EQ(four.b[i], one.b);
      EXPECT_EQ(four.a[i], one.a);
    }
  }
}

}  // namespace kd
