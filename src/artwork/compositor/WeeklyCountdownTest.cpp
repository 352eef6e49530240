/*
 * Covers the countdown from its numbers to its pixels. The first tests compare labels and
 * fractions for fixed times; the later ones draw on a canvas and sample single pixels of the
 * finished frame, or scan it whole where nothing may appear. The sharing test needs no canvas, as
 * it asks for the layout alone.
 */
#include "artwork/compositor/WeeklyCountdown.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

const QDateTime kReadAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// 3540 and 3541 seconds lie either side of a minute boundary, 59 and 60 minutes. Beyond seven days
// the label keeps counting while the fraction stays at 1.
TEST(WeeklyCountdown, LabelsRoundUpToWholeMinutes) {
  const struct {
    qint64 seconds;
    const char* label;
    double fraction;
  } cases[] = {
      {30, "1m", 1 / 10080.0},
      {45LL * 60, "45m", 45 / 10080.0},
      {3540, "59m", 59 / 10080.0},
      {3541, "1h 0m", 60 / 10080.0},
      {(3LL * 60 + 25) * 60, "3h 25m", 205 / 10080.0},
      {1439LL * 60, "23h 59m", 1439 / 10080.0},
      {1440LL * 60, "1d 0h", 1440 / 10080.0},
      {2999LL * 60, "2d 1h", 2999 / 10080.0},
      {(6LL * 1440 + 23LL * 60) * 60, "6d 23h", 10020 / 10080.0},
      {7LL * 86400, "7d 0h", 1},
      {8LL * 86400, "8d 0h", 1},
  };
  for (const auto& c : cases) {
    const auto countdown = WeeklyCountdown::make(kReadAt.addSecs(c.seconds), kReadAt);
    ASSERT_TRUE(countdown) << c.seconds;
    EXPECT_EQ(countdown->label, c.label);
    EXPECT_DOUBLE_EQ(countdown->fraction, c.fraction) << c.label;
  }
  // Zero seconds left already gives no countdown, the same as a deadline in the past.
  EXPECT_EQ(WeeklyCountdown::make(kReadAt, kReadAt), std::nullopt);
  EXPECT_EQ(WeeklyCountdown::make(kReadAt.addSecs(-5), kReadAt), std::nullopt);
  EXPECT_EQ(WeeklyCountdown::make(std::nullopt, kReadAt), std::nullopt);
}

TEST(WeeklyCountdown, ALiveProfileCountsDownToAValidReadingsReset) {
  Style style;
  const Reading reading{"id", 40.0, kReadAt.addSecs(3600), kReadAt, {}, std::nullopt};
  EXPECT_EQ(WeeklyCountdown::forReading(style, reading, kReadAt), std::nullopt) << "mode unset";
  style.countdownMode = CountdownMode::off;
  EXPECT_EQ(WeeklyCountdown::forReading(style, reading, kReadAt), std::nullopt);
  style.countdownMode = CountdownMode::label;
  EXPECT_EQ(WeeklyCountdown::forReading(style, reading, kReadAt), (WeeklyCountdown{"1h 0m", 60 / 10080.0}));
  EXPECT_EQ(WeeklyCountdown::forReading(style, std::nullopt, kReadAt), std::nullopt);
  // The reset time is still an hour ahead, so the missing percentage alone makes the reading
  // unusable.
  Reading noPercent = reading;
  noPercent.percent.reset();
  EXPECT_EQ(WeeklyCountdown::forReading(style, noPercent, kReadAt), std::nullopt);
}

// A pie countdown of size 100 in the middle of the canvas: its pie is centred on (128, 128)
// with radius 35.
Style centredPie() {
  Style style;
  style.countdownMode = CountdownMode::pie;
  style.countdownSize = 100;
  style.countdownPosition = "Center";
  return style;
}

TEST(WeeklyCountdown, ThePieShowsTheShareLeftClockwiseFromTwelve) {
  // In pie mode the label is not drawn, so the fraction alone decides the picture.
  const WeeklyCountdown quarter{"1d 18h", 0.25};
  IconCanvas canvas(256);
  PreviewTargets targets;
  // Without a percentage there is nothing to share a banner with, so draw returns false although
  // it has drawn.
  EXPECT_FALSE(quarter.draw(&canvas, centredPie(), nullptr, nullptr, &targets, false));
  const QImage frame = canvas.finish();
  // Canvas points (x, y) are pixels (x, 256 − y).
  EXPECT_GT(qRed(testing::argbAt(frame, 143, 113)), 240) << "upper right: the wedge";
  // The sample points lie 15 pixels from the centre on both axes, about 21 along the diagonal,
  // well inside the radius of 35.
  EXPECT_LT(qRed(testing::argbAt(frame, 113, 113)), 120) << "upper left: the track only";
  EXPECT_LT(qRed(testing::argbAt(frame, 143, 143)), 120) << "lower right: the track only";
  EXPECT_EQ(testing::argbAt(frame, 10, 10), 0u) << "outside the plate";
  ASSERT_EQ(targets.regions().size(), 1u);
  EXPECT_EQ(targets.regions()[0].name, "Weekly reset");
  // The plate is the pie's 70 plus an inset of 24 on either side, 118 wide and 100 high. Centring
  // it on 256 gives (256 - 118) / 2 = 69 and (256 - 100) / 2 = 78.
  EXPECT_EQ(targets.regions()[0].rect, QRectF(69, 78, 118, 100));
}

TEST(WeeklyCountdown, AGradientTintColoursThePie) {
  Style style = centredPie();
  style.countdownTint = AnimationTint{1, 0, 0, GradientStop{0, 0, 1}, GradientDirection::across};
  IconCanvas canvas(256);
  // A full pie leaves no bare track, so both samples, 30 pixels left and right of the centre, show
  // the gradient at full strength.
  WeeklyCountdown{"7d 0h", 1}.draw(&canvas, style, nullptr, nullptr, nullptr, false);
  const QImage frame = canvas.finish();
  const QRgb left = testing::argbAt(frame, 98, 128);
  const QRgb right = testing::argbAt(frame, 158, 128);
  EXPECT_GT(qRed(left), qBlue(left) + 60);
  EXPECT_GT(qBlue(right), qRed(right) + 60);
}

TEST(WeeklyCountdown, LayoutOnlyAndOffDrawNothing) {
  Style style = centredPie();
  PreviewTargets targets;
  const WeeklyCountdown countdown{"45m", 45 / 10080.0};
  // The null canvas would fail on any attempt to draw, and the targets must stay empty as well.
  EXPECT_FALSE(countdown.draw(nullptr, style, nullptr, nullptr, &targets, true));
  style.countdownMode = CountdownMode::off;
  IconCanvas canvas(64);
  EXPECT_FALSE(countdown.draw(&canvas, style, nullptr, nullptr, &targets, false));
  for (QRgb p : testing::argbPixels(canvas.finish())) ASSERT_EQ(p, 0u);
  EXPECT_TRUE(targets.regions().empty());
}

TEST(WeeklyCountdown, AMaskClipsThePlateAndThePie) {
  // Black in the mask means no coverage, so a mask that is black throughout must leave the frame
  // fully transparent.
  QImage black(256, 256, QImage::Format_Grayscale8);
  black.fill(0);
  IconCanvas canvas(256);
  WeeklyCountdown{"7d 0h", 1}.draw(&canvas, centredPie(), &black, nullptr, nullptr, false);
  for (QRgb p : testing::argbPixels(canvas.finish())) ASSERT_EQ(p, 0u);
}

TEST(WeeklyCountdown, APercentageInTheSameRowSharesTheBanner) {
  Style style;
  style.countdownMode = CountdownMode::pie;
  // Both positions are in the bottom row on opposite sides, which together with the banner switch
  // makes the two labels share.
  style.countdownPosition = "Bottom left";
  style.corner = "Bottom right";
  style.countdownBanner = true;
  const WeeklyCountdown countdown{"45m", 45 / 10080.0};
  EXPECT_TRUE(countdown.usesSharedBackground(style, 42));
  EXPECT_FALSE(countdown.usesSharedBackground(style, std::nullopt));
  style.hidePercentage = true;
  EXPECT_FALSE(countdown.usesSharedBackground(style, 42));
  // The percentage has to be visible again, or the next check would pass for the wrong reason.
  style.hidePercentage.reset();
  style.countdownPosition = "Top left";
  EXPECT_FALSE(countdown.usesSharedBackground(style, 42)) << "different rows";
}

}  // namespace
}  // namespace kd
