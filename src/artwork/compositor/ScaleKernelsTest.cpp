#include "artwork/compositor/ScaleKernels.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::argbPixels;

TEST(ScaleKernels, SameSizeAndFlatImagesComeBackUnchanged) {
  const QImage row = testing::argbRowImage({0xffff0000, 0x00000000, 0x80402010, 0xff00ff00, 0xffffffff});
  EXPECT_EQ(argbPixels(lanczosScale(row, 5, 1)), argbPixels(row));
  for (const QRgb colour : {0xff336699u, 0x80402010u, 0x00000000u}) {
    const QImage flat = testing::filledImage(16, 16, colour);
    for (const auto& [w, h] : {std::pair{5, 7}, std::pair{40, 40}, std::pair{1, 1}}) {
      const auto pixels = argbPixels(lanczosScale(flat, w, h));
      EXPECT_EQ(pixels.size(), static_cast<size_t>(w * h));
      for (QRgb p : pixels) EXPECT_EQ(p, colour) << w << "x" << h;
    }
  }
}

// A halved checkerboard averages to mid grey; the filter's ringing may move it by a few levels.
TEST(ScaleKernels, DownscaleAveragesFineDetailAndKeepsColourWithinAlpha) {
  QImage checker(32, 32, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      reinterpret_cast<QRgb*>(checker.scanLine(y))[x] = (x + y) % 2 ? 0xffffffff : 0x00000000;
    }
  }
  const QImage half = lanczosScale(checker, 16, 16);
  for (QRgb p : argbPixels(half)) {
    EXPECT_NEAR(qAlpha(p), 128, 8);
    EXPECT_LE(qRed(p), qAlpha(p));
    EXPECT_EQ(qRed(p), qBlue(p));
  }
  // Away from the border the pixels are mid grey within a level or two.
  for (int y = 3; y < 13; ++y) {
    for (int x = 3; x < 13; ++x) EXPECT_NEAR(qAlpha(testing::argbAt(half, x, y)), 128, 2) << x << "," << y;
  }
}

}  // namespace
}  // namespace kd
