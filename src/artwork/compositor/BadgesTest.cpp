/*
 * Draws badges on real canvases, then checks the regions reported and pixels of the finished
 * frame. The canvas counts y upwards while the frame's rows run downwards, so the pixel checks
 * convert with 256 minus y. Text is found by counting bright pixels instead of comparing glyphs,
 * so the exact shapes of the font do not matter.
 */
#include "artwork/compositor/Badges.h"

#include "artwork/compositor/BadgeLayout.h"
#include "artwork/compositor/PercentageText.h"
#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kd {
namespace {

// -0.4 has to give 0% without a minus sign, and 1e20 is past the range of a 64-bit integer, so a
// conversion through one would fail here.
TEST(Badges, PercentagesRoundHalvesAwayFromZero) {
  const struct {
    double percent;
    const char* label;
  } cases[] = {{42.5, "43%"},
               {42.49, "42%"},
               {100, "100%"},
               {0, "0%"},
               {-0.4, "0%"},
               {-42.5, "-43%"},
               {1e20, "100000000000000000000%"}};
  for (const auto& c : cases) EXPECT_EQ(percentLabel(c.percent), QString(c.label)) << c.percent;
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) EXPECT_EQ(percentLabel(bad), std::nullopt);
}

// The plate's colour where no text covers it: the left margin of a "Bottom left" plate.
QRgb plateMargin(const QImage& frame) { return testing::argbAt(frame, 30, 256 - 40); }

TEST(Badges, ThePercentageGetsItsOwnPlateAndRegion) {
  const Style style;
  IconCanvas canvas(256);
  PreviewTargets targets;
  drawBadges(canvas, style, 50.0, nullptr, nullptr, &targets);
  const QImage frame = canvas.finish();
  ASSERT_EQ(targets.regions().size(), 1u);
  EXPECT_EQ(targets.regions()[0].name, "Percentage");
  const QRectF plate = targets.regions()[0].rect;
  const BadgeText text = *percentageText(style, 50);
  EXPECT_EQ(plate, percentagePlate(QSizeF(text.width(), text.height()), 40, "Bottom left").plate);
  // QRectF takes the smaller y as its top, so on the y-up canvas topLeft is the plate's lower left
  // corner.
  EXPECT_EQ(plate.topLeft(), QPointF(26, 26));
  // The preset plate: grey 0.08 at opacity 0.84, premultiplied.
  const QRgb p = plateMargin(frame);
  // 0.84 × 255 = 214.2 for the alpha, and 0.08 × 214.2 = 17.1 for the premultiplied red.
  EXPECT_EQ(qAlpha(p), 214);
  EXPECT_NEAR(qRed(p), 17, 1);
  // White text lies inside the plate.
  int white = 0;
  // plate.bottom() is the larger y and so the plate's upper edge in the frame, where the scan
  // starts.
  for (int y = static_cast<int>(256 - plate.bottom()); y < 256 - plate.top(); ++y) {
    for (int x = static_cast<int>(plate.left()); x < plate.right(); ++x)
      white += qRed(testing::argbAt(frame, x, y)) > 200;
  }
  EXPECT_GT(white, 50);
}

TEST(Badges, TheMaskClipsThePlateButNotTheText) {
  QImage black(256, 256, QImage::Format_Grayscale8);
  black.fill(0);
  IconCanvas canvas(256);
  drawBadges(canvas, Style{}, 73.0, nullptr, &black, nullptr);
  const QImage frame = canvas.finish();
  // A pixel of 0 is fully transparent: the black mask lets nothing of the plate through.
  EXPECT_EQ(plateMargin(frame), 0u);
  int white = 0;
  for (QRgb p : testing::argbPixels(frame)) white += qRed(p) > 200;
  EXPECT_GT(white, 50);
}

TEST(Badges, WhichLabelsAreDrawn) {
  Style pie;
  pie.countdownMode = CountdownMode::pie;
  Style hidden = pie;
  hidden.hidePercentage = true;
  Style off;
  off.countdownMode = CountdownMode::off;
  Style noUsage;
  noUsage.hidesUsage = true;
  // 45 minutes over the 7 × 24 × 60 = 10080 of a week.
  const WeeklyCountdown countdown{"45m", 45 / 10080.0};
  const struct {
    const char* name;
    Style style;
    std::optional<double> percent;
    bool withCountdown;
    // In drawing order: the countdown reports its region before the percentage does.
    std::vector<std::string> regions;
  } cases[] = {
      {"both on their own plates", pie, 42, true, {"Weekly reset", "Percentage"}},
      {"percentage hidden: the countdown only", hidden, 42, true, {"Weekly reset"}},
      {"countdown off: the percentage alone", off, 42, true, {"Percentage"}},
      {"no percentage", pie, std::nullopt, true, {"Weekly reset"}},
      {"usage hidden", noUsage, 42, false, {}},
      {"a usage value that is not a number", Style{}, std::nan(""), false, {}},
  };
  for (const auto& c : cases) {
    IconCanvas canvas(64);
    PreviewTargets targets;
    drawBadges(canvas, c.style, c.percent, c.withCountdown ? &countdown : nullptr, nullptr, &targets);
    std::vector<std::string> names;
    for (const auto& r : targets.regions()) names.push_back(r.name);
    EXPECT_EQ(names, c.regions) << c.name;
  }
}

TEST(Badges, ASharedBannerCarriesBothLabels) {
  Style style;
  style.countdownMode = CountdownMode::label;
  style.countdownPosition = "Bottom left";
  style.corner = "Bottom right";
  // With the banner on, the labels share it whatever their widths, so the font's measurements
  // cannot change the outcome.
  style.countdownBanner = true;
  IconCanvas canvas(256);
  PreviewTargets targets;
  const WeeklyCountdown countdown{"3h 25m", 205 / 10080.0};
  drawBadges(canvas, style, 42.5, &countdown, nullptr, &targets);
  ASSERT_EQ(targets.regions().size(), 2u);
  EXPECT_EQ(targets.regions()[0].name, "Weekly reset");
  EXPECT_EQ(targets.regions()[1].name, "Percentage");
  const QRectF reset = targets.regions()[0].rect;
  const QRectF percentage = targets.regions()[1].rect;
  // The regions span the canvas's width and meet at one edge, with no gap or overlap.
  EXPECT_EQ(reset.left(), 0);
  EXPECT_EQ(percentage.right(), 256);
  EXPECT_EQ(reset.right(), percentage.left());
  EXPECT_EQ(reset.bottom(), percentage.bottom());
  // The banner (preset grey 0.07 at 0.55) spans the bottom row.
  const QRgb band = testing::argbAt(canvas.finish(), 128, 254);
  // 0.55 × 255 = 140.25. Row 254 is at the foot of the canvas, beneath the labels.
  EXPECT_EQ(qAlpha(band), 140);
}

}  // namespace
}  // namespace kd
