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
  EXPECT_EQ(testing::argbAt(small->level(1), 0, 0), 0x80800000u);

  const auto big = ShaderTexture::upload(testing::filledImage(10, 10, 0xff336699), 1024);
  ASSERT_TRUE(big);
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
  for (const Case c : {Case{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.5f}, {0.75f, 1.0f}, {2.0f, 1.0f}}) {
    SCOPED_TRACE(c.u);
    EXPECT_NEAR(row->sample(0, c.u, 0.5f).r, c.expected, 0.01f);
    EXPECT_NEAR(row->sample(0, c.u, 0.5f).a, 1.0f, 0.01f);
  }
}

}  // namespace
}  // namespace kd
