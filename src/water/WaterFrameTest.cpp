/*
 * Checks the surface formula, rendered gauge frames, the lens's picture cache and the underwater
 * light picture. Tests of whole frames go through frame(), which supplies a grey icon and red
 * water where a test gives none and draws one pixel per canvas point. at() then reads a pixel by
 * its y-up point, so the expected places follow straight from the surface formula. Several tests
 * switch refraction off, which keeps the picture under the water where it was.
 */
#include "water/WaterFrame.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/TestPixels.h"
#include "water/WaterLens.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

namespace kd {
namespace {

constexpr int kSide = 128;  // one pixel per canvas point
constexpr QRgb kGrey = 0xff808080u;
const QColor kRed(255, 0, 0);

// The pixel whose centre lies at canvas point (x + 0.5, y + 0.5).
QRgb at(const QImage& frame, int x, int y) { return testing::argbAt(frame, x, kSide - 1 - y); }
// Grey has equal channels and fails the margin of 20, so passing needs a clear red tint but no
// exact shade.
bool reddish(QRgb p) { return qRed(p) > qGreen(p) + 20 && qRed(p) > qBlue(p) + 20; }

// Fills in what a test leaves out, but always forces the side to kSide, because at() relies on it.
// A base that is clear but not null is kept.
QImage frame(WaterFrameInput input) {
  if (input.base.isNull()) input.base = testing::filledImage(kSide, kSide, kGrey);
  input.color = input.color.isValid() ? input.color : kRed;
  input.rasterSide = kSide;
  return waterFrame(input);
}

TEST(WaterFrame, SurfaceLinesFollowTheLevelTiltTimeAndKick) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double level, slope, time, kick;
    WaterSurface surface;
    bool circular;
    double x, y;
  };
  // At level 0.5 the wave factor is min(0.5 × 9, 1) = 1. The tilted case adds (114 − 64) × 0.2 =
  // 10; the kicked one sits at u = 0, where the sine is 0 and 8 × 0.5 × cos 0 adds 4. At level 0
  // or 1 the factor is 0, so tilt, time and kick drop out and the round gauge lies flat at 13 +
  // 102 = 115.
  const Case cases[] = {
      // Half full and still: u = 0.5 puts the front line through the middle.
      {0.5, 0, 0, 0, WaterSurface::front, false, 64, 64},
      {0.5, 0, 0, 0, WaterSurface::back, false, 64, 64 + 2.1 - 1.3 * std::sin(1.9)},
      // At 95 % the waves are at 45 % of their height: the crest at u = 0.25.
      {0.95, 0, 0, 0, WaterSurface::front, false, 38.5, 13 + 96.9 + 0.45 * 1.3},
      {0.5, 0.2, 0, 0, WaterSurface::front, false, 114,
       13 + 51 + 10 + 1.3 * std::sin(2 * std::numbers::pi * 101 / 102)},
      {0.5, 0, 0, 0.5, WaterSurface::front, false, 13, 64 + 4},
      {1, 0.3, 2, 1, WaterSurface::front, false, 40, 128},
      {1, 0.3, 2, 1, WaterSurface::front, true, 40, 115},
      {1.7, 0, 0, 0, WaterSurface::back, true, 90, 115},
      {nan, 0, 0, 0, WaterSurface::front, false, 64, 13},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(waterSurfaceHeight(c.x, c.level, c.slope, c.time, c.kick, c.surface, c.circular), c.y, 1e-6)
        << c.level << " at " << c.x;
  }
  // The back line's middle again as a plain number: 64 + 2.1 − 1.3 × 0.946 is about 64.87.
  EXPECT_NEAR(waterSurfaceHeight(64, 0.5, 0, 0, 0, WaterSurface::back, false), 64.87, 0.005);
}

TEST(WaterFrame, NoLevelDrawsOnlyTheTracerLight) {
  const QImage light = testing::filledImage(kSide, kSide, 0x40404040u);
  QImage expected = testing::filledImage(kSide, kSide, kGrey);
  // Source-over gives what the frame's source-atop does here, because the icon is opaque.
  QPainter(&expected).drawImage(0, 0, light);
  // A negative level clamps to 0, so both values skip the water and its lines.
  for (const double level : {0.0, -0.4}) {
    const QImage out = frame({.level = level, .tracerLight = light});
    EXPECT_EQ(testing::argbPixels(out), testing::argbPixels(expected)) << level;
  }
}

// The tracer light shines on the icon above the water and, seen through it, below.
TEST(WaterFrame, TheTracerLightShowsAboveAndUnderTheWater) {
  const QImage light = testing::filledImage(kSide, kSide, 0x40404040u);
  const QImage dark = frame({.level = 0.5, .refraction = 0});
  const QImage lit = frame({.level = 0.5, .refraction = 0, .tracerLight = light});
  QImage above = testing::filledImage(1, 1, kGrey);
  QPainter(&above).drawImage(0, 0, light);
  // The lines lie near y = 64 to 65, so at y = 100 only the tracer light lands on the icon.
  EXPECT_EQ(at(lit, 64, 100), above.pixel(0, 0));
  EXPECT_GT(qGray(at(lit, 64, 30)), qGray(at(dark, 64, 30)) + 20) << "under the water";
  EXPECT_TRUE(reddish(at(lit, 64, 30)));
}

TEST(WaterFrame, HalfFullPutsTheSurfaceLineThroughTheMiddle) {
  const QImage out = frame({.level = 0.5, .refraction = 0});
  EXPECT_TRUE(reddish(at(out, 64, 50))) << "water below the line";
  EXPECT_EQ(at(out, 64, 75), kGrey) << "the bare icon above both lines";
  // The front line (white at 0.8, 0.95 wide) straddles y = 64: the brightest pixels.
  auto brightness = [&](int y) { return qGray(at(out, 64, y)); };
  // The front line crosses here at about y = 63.96 and covers roughly half of each of the rows 63
  // and 64, so even the darker one must stand out from the grey.
  EXPECT_GT(std::min(brightness(63), brightness(64)), 170);
  EXPECT_LT(brightness(60), 120);
  EXPECT_LT(brightness(68), 150);
}

TEST(WaterFrame, AFullLevelCoversTheIconWithNoLine) {
  const QImage out = frame({.level = 1, .refraction = 0});
  EXPECT_TRUE(reddish(at(out, 64, 127)));
  // The shading's gradient ends at y = 102 + 16 = 118, so both rows carry its last shade and only
  // a line could tell them apart.
  EXPECT_EQ(at(out, 64, 127), at(out, 64, 122)) << "no surface line under the top";
  EXPECT_TRUE(reddish(at(out, 2, 2)));

  const QImage round = frame({.level = 1, .refraction = 0, .circular = true});
  EXPECT_TRUE(reddish(at(round, 64, 113)));
  EXPECT_EQ(at(round, 64, 117), kGrey) << "flat at 115, the top of the oval";
  // The pixel's centre is 48.5 × √2, about 68.6 points, from the middle, beyond the oval's radius
  // of 51.
  EXPECT_EQ(at(round, 15, 15), kGrey) << "outside the oval";
  EXPECT_LT(qGray(at(round, 64, 114)), qGray(at(round, 64, 110)) + 8) << "no line, only the shading";
}

TEST(WaterFrame, ATransparentBaseShowsNothing) {
  // The clear base is not null, so frame() does not swap in the grey one. Water lands only in
  // proportion to the icon's alpha, which is 0 everywhere.
  const QImage out = frame({.base = testing::filledImage(kSide, kSide, 0), .level = 0.6, .kick = 0.5});
  for (const QRgb p : testing::argbPixels(out)) ASSERT_EQ(p, 0u);
}

// A base split at x = 64, blue on the left and green on the right: without refraction
// the split stays put under the water; with it, it moves.
TEST(WaterFrame, RefractionBendsThePictureUnderTheWater) {
  QImage base = testing::filledImage(kSide, kSide, 0xff00ff00u);
  QPainter(&base).fillRect(0, 0, 64, kSide, QColor(0, 0, 255));
  // White water tints all three channels alike, so whichever of blue and green is stronger stays
  // so under it.
  const QColor clear(255, 255, 255);
  auto blueish = [](QRgb p) { return qBlue(p) > qGreen(p); };
  const QImage still = frame({.base = base, .level = 0.9, .color = clear, .refraction = 0});
  for (int y : {20, 60, 100}) {
    EXPECT_TRUE(blueish(at(still, 63, y))) << y;
    EXPECT_FALSE(blueish(at(still, 64, y))) << y;
  }
  const QImage bent = frame({.base = base, .level = 0.9, .color = clear, .refraction = 1});
  int moved = 0;
  // Compares the two frames on both sides of the split and six columns to its left; more than 20
  // of the 96 rows must differ in at least one of them.
  for (int y = 14; y < 110; ++y)
    moved += blueish(at(bent, 63, y)) != blueish(at(still, 63, y)) ||
             blueish(at(bent, 64, y)) != blueish(at(still, 64, y)) ||
             blueish(at(bent, 58, y)) != blueish(at(still, 58, y));
  EXPECT_GT(moved, 20);
}

TEST(WaterFrame, NonFiniteInputsCountAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A level that is not finite is compared with an empty gauge, the other inputs with this
  // half-full one at rest.
  const auto still = testing::argbPixels(frame({.level = 0.5}));
  EXPECT_EQ(testing::argbPixels(frame({.level = nan})), testing::argbPixels(frame({.level = 0})));
  EXPECT_EQ(testing::argbPixels(frame({.level = 0.5, .slope = inf})), still);
  EXPECT_EQ(testing::argbPixels(frame({.level = 0.5, .time = nan})), still);
  EXPECT_EQ(testing::argbPixels(frame({.level = 0.5, .kick = -inf})), still);
}

TEST(WaterFrame, TheLensRasterisesAPictureOncePerSide) {
  WaterLens& lens = WaterLens::shared();
  const QImage a = testing::filledImage(64, 64, kGrey);
  const QImage b = testing::filledImage(64, 64, kGrey);
  // Other tests on this thread may have used the shared lens already, so builds are counted from
  // here. The two pictures have equal pixels but are separate images, which the lens must not take
  // for one.
  const int start = lens.sourceBuilds();
  lens.image(a, 0.5, 0, 0.1, 0, 1, 256);
  // The time differs from the first call's, so a new wave position must not cause another build
  // either.
  lens.image(QImage(a), 0.5, 0, 0.9, 0, 1, 256);  // a copy shares the picture
  EXPECT_EQ(lens.sourceBuilds(), start + 1) << "the same picture at the same side";
  lens.image(b, 0.5, 0, 0.1, 0, 1, 256);
  EXPECT_EQ(lens.sourceBuilds(), start + 2) << "another picture";
  lens.image(b, 0.5, 0, 0.1, 0, 1, 128);
  EXPECT_EQ(lens.sourceBuilds(), start + 3) << "another side";
  EXPECT_TRUE(lens.image(b, 0.5, 0, 0.1, 0, 0, 128).isNull()) << "no power: no refraction";
}

TEST(WaterFrame, UnderwaterLightAddsTheBlurredDifference) {
  const QImage original = testing::filledImage(16, 16, 0xff202020u);
  EXPECT_EQ(testing::argbPixels(underwaterLightSource(original, original)), testing::argbPixels(original));
  QImage lit = original;
  // The one differing pixel is 0xe0 − 0x20 = 192 brighter in each colour channel, and the blur
  // shares that out among its neighbours.
  lit.setPixel(8, 8, 0xffe0e0e0u);
  const QImage out = underwaterLightSource(lit, original);
  EXPECT_EQ(out.size(), lit.size());
  EXPECT_GT(qRed(out.pixel(10, 8)), 0x20) << "the difference spreads around the lit pixel";
  EXPECT_EQ(qRed(out.pixel(0, 0)), 0x20) << "far away nothing changes";
}

// The compositor's water path, handed this renderer, draws water over the usage region.
TEST(WaterFrame, TheCompositorDrawsWaterWithIt) {
  Renderers renderers;
  renderers.waterFrame = waterFrame;
  Style style;
  style.waterEnabled = true;
  const QImage base = testing::filledImage(256, 256, kGrey);
  const QImage out = artwork(base, style, 40, {.rasterSide = 256, .renderers = &renderers});
  // Here rows count from the top, unlike in at(), so 240 of 256 is near the bottom.
  EXPECT_NE(testing::argbAt(out, 128, 240), kGrey) << "water at the bottom";
  EXPECT_EQ(testing::argbAt(out, 128, 10), kGrey) << "the icon above";
}

}  // namespace
}  // namespace kd
