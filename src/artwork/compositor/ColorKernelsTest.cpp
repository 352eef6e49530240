/*
 * Checks the colour kernels by building one-row images, running a kernel and comparing the pixels
 * or the mean that come out. Byte results are compared exactly; the hue of a softer colour and the
 * area mean are compared within a tolerance. The kernels that overwrite their input get a fresh
 * image for each case.
 */
#include "artwork/compositor/ColorKernels.h"

#include "artwork/compositor/TestPixels.h"

#include <QColor>

#include <gtest/gtest.h>

#include <numbers>

namespace kd {
namespace {

using testing::argbPixels;
using testing::argbRowImage;

TEST(ColorKernels, ColorMatrixWorksOnUnpremultipliedColours) {
  // The second pixel is full red at half alpha, since 0x80 under alpha 0x80 un-premultiplies to 1.
  // Halving it gives 0x40 under the same alpha, and a bias of 0.5 is clamped straight back to 1.
  const auto input = {0xffff8040u, 0x80800000u, 0x00000000u, 0xff000000u};
  const struct {
    const char* name;
    ColorMatrix matrix;
    std::vector<QRgb> expected;
  } cases[] = {
      {"identity", ColorMatrix{}, {0xffff8040, 0x80800000, 0x00000000, 0xff000000}},
      {"channel multiply",
       ColorMatrix{{0.5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.25, 0}},
       {0xff808010, 0x80400000, 0x00000000, 0xff000000}},
      // Opaque grey whose brightness is the source alpha.
      {"alpha to grey",
       ColorMatrix{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}},
       {0xffffffff, 0xff808080, 0xff000000, 0xffffffff}},
      {"bias is clamped",
       ColorMatrix{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0.5, 0, 0, 0}},
       {0xffff8040, 0x80800000, 0x00000000, 0xff800000}},
  };
  for (const auto& c : cases) {
    QImage image = argbRowImage(input);
    applyColorMatrix(image, c.matrix);
    EXPECT_EQ(argbPixels(image), c.expected) << c.name;
  }
}

TEST(ColorKernels, HueRotationPermutesPrimariesAndKeepsGreys) {
  const struct {
    double degrees;
    std::vector<QRgb> expected;
  } cases[] = {
      {0, {0xffff0000, 0x80800000, 0xff808080, 0x00000000}},   {120, {0xff00ff00, 0x80008000, 0xff808080, 0x00000000}},
      {240, {0xff0000ff, 0x80000080, 0xff808080, 0x00000000}}, {-120, {0xff0000ff, 0x80000080, 0xff808080, 0x00000000}},
      {360, {0xffff0000, 0x80800000, 0xff808080, 0x00000000}},
  };
  for (const auto& c : cases) {
    QImage image = argbRowImage({0xffff0000, 0x80800000, 0xff808080, 0x00000000});
    rotateHue(image, c.degrees * std::numbers::pi / 180);
    EXPECT_EQ(argbPixels(image), c.expected) << c.degrees;
  }
}

// The platform's hue filter is not specified to the pixel; a rotation must move the hue of
// a moderately saturated colour by the angle within 10 degrees.
TEST(ColorKernels, HueRotationMovesTheHueByAboutTheAngle) {
  for (double degrees : {30.0, 90.0, -45.0, 150.0}) {
    // This colour has hue 0, so the hue afterwards is the angle itself. Its channels lie 68 or
    // less from their mean of 136, so a rotation clamps nothing.
    QImage image = argbRowImage({qRgb(204, 102, 102)});
    rotateHue(image, degrees * std::numbers::pi / 180);
    const double hue = QColor(argbPixels(image)[0]).hsvHueF() * 360;
    const double expected = std::fmod(degrees + 360, 360);
    // The remainder folds the difference into −180…180, so 359 against 1 counts as 2 degrees
    // apart, not 358.
    const double error = std::remainder(hue - expected, 360.0);
    EXPECT_LT(std::abs(error), 10) << degrees << " gave " << hue;
  }
}

TEST(ColorKernels, AreaAverageIsThePremultipliedMean) {
  // The alpha bytes sum to 255 + 0 + 128 + 255 = 638 out of 4 × 255 = 1020.
  const auto mean = areaAverage(argbRowImage({0xffff0000, 0x00000000, 0x80008000, 0xff0000ff}));
  EXPECT_NEAR(mean[0], 0.25, 1e-9);
  EXPECT_NEAR(mean[1], 128 / 1020.0, 1e-9);
  EXPECT_NEAR(mean[2], 0.25, 1e-9);
  EXPECT_NEAR(mean[3], (255 * 2 + 128) / 1020.0, 1e-9);
}

}  // namespace
}  // namespace kd
