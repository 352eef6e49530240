#include "live/browsers/render/SafariOptics.h"

#include "live/browsers/render/SafariArtwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kd::safari {
namespace {

// The pixel at (x, y up) of a 256 kernel output.
QRgb up(const QImage& image, int x, int y) { return image.pixel(x, kOpticsSide - 1 - y); }
QImage uniform(QColor colour) {
  QImage image(kOpticsSide, kOpticsSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}
SafariCompass onSet(SafariArchive set) {
  SafariCompass compass;
  compass.archive = set;
  return compass;
}
void expectNear(QRgb pixel, std::array<double, 3> expected, double tolerance, const char* what) {
  EXPECT_NEAR(qRed(pixel), expected[0], tolerance) << what;
  EXPECT_NEAR(qGreen(pixel), expected[1], tolerance) << what;
  EXPECT_NEAR(qBlue(pixel), expected[2], tolerance) << what;
}

TEST(SafariOptics, BladeSkipsGpsNeedlesAndKeepsASetNeedleAtRest) {
  const QImage needle = pointer(onSet(SafariArchive::classic))(kOpticsSide);
  const auto optics = SafariOptics::make(needle);
  ASSERT_TRUE(optics);
  EXPECT_FALSE(optics->blade(onSet(SafariArchive::gps), 0));
  SafariCompass lending = onSet(SafariArchive::classic);
  lending.archiveNeedle = SafariArchive::gps;  // ignored: GPS lends nothing
  EXPECT_TRUE(optics->blade(lending, 0));

  const QImage lit = *optics->blade(onSet(SafariArchive::classic), 0);
  int opaque = 0;
  int shadow = 0;
  for (int y = 0; y < kOpticsSide; ++y) {
    for (int x = 0; x < kOpticsSide; ++x) {
      const QRgb before = needle.pixel(x, y);
      const QRgb after = lit.pixel(x, y);
      if (qAlpha(before) == 255) {
        ++opaque;
        ASSERT_EQ(after, before) << x << "," << y;
      } else if (qAlpha(after) > qAlpha(before)) {
        ++shadow;
        // What it gains is shadow: black, no colour.
        ASSERT_LE(std::abs(qRed(after) - qRed(before)), 1) << x << "," << y;
      }
    }
  }
  EXPECT_GT(opaque, 100);
  EXPECT_GT(shadow, 100);
  // Far from the needle nothing is drawn.
  EXPECT_EQ(lit.pixel(2, 2), 0u);
  EXPECT_EQ(lit.pixel(250, 250), 0u);
}

// Sample points checked against values worked out by hand from the formulas; the
// tolerance covers 8-bit rounding.
TEST(SafariOptics, KernelsMatchAReferenceAtSamplePoints) {
  EXPECT_NEAR(impact(QPointF(0.46, -0.22), 0, 1), 0.329532, 1e-6);
  EXPECT_NEAR(impact(QPointF(-0.2, 0.1), 0.3, -0.5), -0.246521, 1e-6);
  EXPECT_EQ(impact(QPointF(0.1, 0.1), -1, 1), 0);

  const OpticsInput flat(uniform(QColor(51, 102, 153)));
  const QImage water = pondKernel(flat, {.center = {128, 128}, .radius = 80});
  // At the centre of the lens: the colour in the light of the swell, no ripple.
  expectNear(up(water, 127, 127), {51.58, 102.87, 154.05}, 1.2, "pond at the centre");

  auto arguments = *SafariOptics::bladeArguments(onSet(SafariArchive::classic), 90);
  const QImage lit = bladeKernel(flat, arguments);
  expectNear(up(lit, 166, 136), {102.81, 158.65, 214.49}, 1.2, "blade a quarter turned");
}

TEST(SafariOptics, PondLeavesOutsideTheLensAndAddsOnlyWhatIsAsked) {
  const QImage plate = pointer(SafariCompass{})(kOpticsSide);  // any picture with detail
  const auto optics = SafariOptics::make(plate);
  ASSERT_TRUE(optics);
  const QRectF lens(128, 128, 256, 256);  // centre (128, 128) in kernel pixels, radius 64
  const QImage still = *optics->water(lens, 1.3, std::nullopt);
  for (int y = 0; y < kOpticsSide; ++y) {
    for (int x = 0; x < kOpticsSide; ++x) {
      if (std::hypot(x + 0.5 - 128, y + 0.5 - 128) >= 64) {
        ASSERT_EQ(still.pixel(x, y), plate.pixel(x, y)) << x << "," << y;
      }
    }
  }
  // No waves: strengths alone raise no ripple.
  SafariNeedleMotion::Pose silent;
  silent.strengths = {1, -1};
  EXPECT_EQ(*optics->water(lens, 1.3, std::nullopt, Qt::cyan, silent), still);
  SafariNeedleMotion::Pose ringing;
  ringing.waves = {0.2, -1};
  ringing.strengths = {1, 0};
  EXPECT_NE(*optics->water(lens, 1.3, std::nullopt, Qt::cyan, ringing), still);
  // Without a level there is no liquid to tint and no meniscus.
  EXPECT_EQ(*optics->water(lens, 1.3, std::nullopt, Qt::red), still);
  EXPECT_NE(*optics->water(lens, 1.3, 0.5, Qt::red), *optics->water(lens, 1.3, 0.5, Qt::blue));
  EXPECT_FALSE(optics->water(lens, std::nan(""), 0.5));
}

}  // namespace
}  // namespace kd::safari
