#include "water/WaterWarp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

// Source points worked out by hand from the eight steps of the warp.
TEST(RefractWater, MovesEachDestinationPointToItsSource) {
  struct Case {
    QPointF destination;
    WaterWarpArguments arguments;
    QPointF source;
  };
  const Case cases[] = {
      // At the middle of a still half-full gauge only the rim terms act: −3.6 across, +3 up.
      {{128, 128}, {0.5f, 0, 0, 0, 1, 2}, {120.8, 134.0}},
      {{40, 60}, {0.7f, 0.2f, 1.3f, 0.1f, 1, 2}, {52.5135, 59.0784}},
      {{200, 20}, {0.3f, -0.4f, 0.5f, 0.6f, 0.5f, 2}, {195.9387, 16.3855}},
      {{64, 200}, {0.95f, 0, 2, 0, 1, 2}, {66.6603, 195.4559}},
      {{100, 50}, {0.6f, 0.1f, 0.7f, 0, 1.5f, 1}, {94.3684, 47.1269}},
      // No power, no displacement.
      {{30, 30}, {0.5f, 0, 0, 0, 0, 2}, {30, 30}},
  };
  for (const Case& c : cases) {
    const QPointF s = refractWater(c.destination, c.arguments);
    EXPECT_NEAR(s.x(), c.source.x(), 2e-3) << c.destination.x() << "," << c.destination.y();
    EXPECT_NEAR(s.y(), c.source.y(), 2e-3) << c.destination.x() << "," << c.destination.y();
  }
}

// The fast warp over a picture whose red and green hold each pixel's column and row
// samples, at every pixel, where the warp's own steps say it should.
TEST(RefractWater, TheImageWarpSamplesTheSourcePointOfEveryPixel) {
  constexpr int kSide = 256;
  QImage source(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) source.setPixel(c, r, qRgba(c, r, 0, 255));
  const WaterWarpRows rows(kSide);
  const WaterWarpArguments cases[] = {
      {0.5f, 0, 0, 0, 1, 2}, {0.62f, 0.3f, 4.2f, 0.4f, 1, 2}, {0.05f, -0.5f, 11, 1, 0.7f, 2}, {1, 0, 1, 0, 2, 2}};
  for (const WaterWarpArguments& a : cases) {
    QImage out(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    warpRefractWater(source, out, a, rows);
    int checked = 0;
    for (int r = 0; r < kSide; ++r) {
      for (int c = 0; c < kSide; ++c) {
        const QPointF s = refractWater({c + 0.5, kSide - r - 0.5}, a);
        const double column = s.x() - 0.5, row = kSide - s.y() - 0.5;
        const QRgb got = out.pixel(c, r);
        if (column < 0.5 || row < 0.5 || column > kSide - 1.5 || row > kSide - 1.5) continue;
        ++checked;
        ASSERT_NEAR(qRed(got), column, 1.01) << c << "," << r << " fill " << a.fill;
        ASSERT_NEAR(qGreen(got), row, 1.01) << c << "," << r << " fill " << a.fill;
        ASSERT_EQ(qAlpha(got), 255);
      }
    }
    EXPECT_GT(checked, kSide * kSide / 2);
  }
}

TEST(RefractWater, OutsideThePictureIsTransparent) {
  QImage source(32, 32, QImage::Format_ARGB32_Premultiplied);
  source.fill(0xffffffffu);
  QImage out(32, 32, QImage::Format_ARGB32_Premultiplied);
  // A huge power throws every sample far from the picture.
  warpRefractWater(source, out, {0.5f, 0, 0, 0, 1000, 0.25f}, WaterWarpRows(32));
  EXPECT_EQ(out.pixel(16, 16), 0u);
  EXPECT_EQ(out.pixel(0, 31), 0u);
}

}  // namespace
}  // namespace kd
