/*
 * Checks both previews with time under the test's control. The water tests advance a manual clock
 * and call tick() themselves, then read the slope or single pixels of the frame. The sprite sheet
 * test moves a date variable that the widget reads through its callback, and compares the cell
 * index with the colour at the widget's centre.
 */
#include "water/views/WaterPreview.h"
#include "water/views/WaterThinkingPreview.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QTimeZone>

#include <cmath>

namespace kd {
namespace {

// Plain grey has equal red and green, so bare artwork can't pass the reddish check that detects
// water below.
QImage icon() {
  QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
  image.fill(0xff808080u);
  return image;
}

std::shared_ptr<WaterPreviewScene> scene(double used, bool followsTilt) {
  Style style;
  style.waterEnabled = true;
  style.waterFollowsTilt = followsTilt;
  style.hidePercentage = true;  // no badges over the water
  style.waterColor = GradientStop{1, 0, 0};
  return WaterPreviewScene::make(icon(), style, used, std::nullopt);
}

struct PreviewFixture : ::testing::Test {
  void show(WaterPreview& preview) {
    preview.resize(128, 128);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  }
  // Time moves only when a test advances it, so timer ticks that fire while the window is being
  // exposed see a dt of 0.
  platform::ManualClock clock;
  double roll = 0.5;
};

TEST_F(PreviewFixture, TheSurfaceFollowsTheTiltOnlyWhenTheLookDoes) {
  WaterPreview tilted(scene(50, true), clock, [this] { return roll; });
  show(tilted);
  tilted.tick();
  EXPECT_EQ(tilted.slope(), 0) << "no time has passed";
  clock.advance(2);
  tilted.tick();
  EXPECT_NEAR(tilted.slope(), 0.5 * (1 - std::exp(-0.9)), 1e-9) << "after a pause, 59 % of the way";
  roll = std::nan("");
  clock.advance(0.05);
  tilted.tick();
  EXPECT_LT(tilted.slope(), 0.5 * (1 - std::exp(-0.9))) << "no reading eases back to flat";

  // The callback would report 0.8, but tick() doesn't call it when the scene ignores tilt; the
  // target stays 0 and exact equality holds.
  WaterPreview flat(scene(50, false), clock, [] { return 0.8; });
  show(flat);
  for (int i = 0; i < 3; ++i) {
    clock.advance(0.5);
    flat.tick();
    EXPECT_EQ(flat.slope(), 0);
  }
}

TEST_F(PreviewFixture, DrawsNothingWhileHidden) {
  WaterPreview preview(scene(50, true), clock, [this] { return roll; });
  preview.resize(128, 128);
  clock.advance(1);
  // The widget was never shown, so tick() returns before easing, although a second has passed and
  // the roll is 0.5.
  preview.tick();
  EXPECT_TRUE(preview.frame().isNull());
  EXPECT_EQ(preview.slope(), 0);
}

// The frame shows the ramp's level: half way through 0.2 → 0.8 the water reaches the middle.
TEST_F(PreviewFixture, TheRampSetsTheDrawnLevel) {
  WaterPreview preview(scene(80, false), clock, {});
  show(preview);
  preview.setRamp(WaterFillRamp{0.2f, 0.8f, clock.mediaTime()});
  clock.advance(0.45);
  preview.tick();
  const QImage frame = preview.frame();
  ASSERT_EQ(frame.size(), QSize(128, 128));
  auto reddish = [](QRgb p) { return qRed(p) > qGreen(p) + 20; };
  EXPECT_TRUE(reddish(frame.pixel(64, 90))) << "under the water";
  EXPECT_FALSE(reddish(frame.pixel(64, 40))) << "above it";
  clock.advance(1);
  preview.tick();
  EXPECT_TRUE(reddish(preview.frame().pixel(64, 40))) << "the ramp has reached 0.8";
}

// A 2 × 2 sheet of four colours: the preview shows the cell of the moment.
TEST(WaterThinkingPreview, PlaysTheSheetInPhaseWithItsStart) {
  const QRgb colours[] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
  auto sheet = [&] {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int k = 0; k < 4; ++k) painter.fillRect((k % 2) * 32, (k / 2) * 32, 32, 32, QColor::fromRgba(colours[k]));
    return image;
  };
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
  QDateTime now = start.addMSecs(1100);
  WaterThinkingPreview preview([&] { return now; });
  preview.resize(40, 40);
  const ThinkingStrip strip{sheet(), 32, 2, 2, 4};
  preview.setStrip(strip, start);
  // 1.1 s of the 2 s period is 0.55, times 4 frames is 2.2, which truncates to cell 2.
  EXPECT_EQ(preview.currentFrame(), 2);
  EXPECT_EQ(preview.grab().toImage().pixel(20, 20), colours[2]);

  preview.setStrip(strip, start.addMSecs(-500));
  EXPECT_EQ(preview.currentFrame(), 2) << "the same sheet does not restart";
  // A second call to sheet() gives the same pixels under another cache key, so the earlier start
  // is accepted: 1.6 s / 2 × 4 = 3.2, cell 3.
  preview.setStrip(ThinkingStrip{sheet(), 32, 2, 2, 4}, start.addMSecs(-500));
  EXPECT_EQ(preview.currentFrame(), 3) << "a new sheet follows its start";
  EXPECT_EQ(preview.grab().toImage().pixel(20, 20), colours[3]);
  now = start.addMSecs(2000 + 1600);
  // 3.6 s plus the 0.5 s earlier start is 4.1 s; two whole periods drop out and 0.1 s is left,
  // still in cell 0.
  EXPECT_EQ(preview.currentFrame(), 0) << "2 s later the animation starts over";
  preview.setStrip(ThinkingStrip{sheet(), 32, 2, 2, 4}, now.addSecs(5));
  EXPECT_EQ(preview.currentFrame(), 0) << "a start in the future plays from the first frame";
}

}  // namespace
}  // namespace kd
