#include "live/browsers/render/SafariCompassView.h"

#include "live/browsers/render/SafariArtwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kd::safari {
namespace {

struct Fixture {
  bool reduceMotion = false;
  int waterFrames = 0;
  SafariCompassView view{{.reduceMotion = [this] { return reduceMotion; },
                          .waterFrame =
                              [this](const WaterFrameInput& input) {
                                ++waterFrames;
                                QImage frame(128, 128, QImage::Format_ARGB32_Premultiplied);
                                frame.fill(QColor::fromRgbF(0, 0, static_cast<float>(input.level), 1));
                                return frame;
                              }}};
};

SafariCompass waterBowl() { return SafariCompass::preset(SafariCompass::Preset::water); }

TEST(SafariCompassView, NothingVisibleChangedMarksNothing) {
  Fixture f;
  f.reduceMotion = true;
  const SafariCompass compass;
  EXPECT_TRUE(f.view.refresh(compass, false, 0.5012, 1));
  EXPECT_FALSE(f.view.refresh(compass, false, 0.5018, 2));
  EXPECT_EQ(f.view.progress(), 0.5);
  EXPECT_EQ(f.view.plateBuilds(), 1);
  EXPECT_TRUE(f.view.refresh(compass, false, 0.6, 3));
  EXPECT_EQ(f.view.plateBuilds(), 2);
}

TEST(SafariCompassView, ReduceMotionHoldsEverythingStill) {
  Fixture f;
  f.reduceMotion = true;
  const SafariCompass bowl = waterBowl();
  f.view.refresh(bowl, true, std::nullopt, 1);
  for (const double time : {1.3, 2.0, 5.7}) {
    f.view.refresh(bowl, true, 0.25, time);
    EXPECT_EQ(f.view.angle(), 0) << time;
    EXPECT_EQ(f.view.swell(), 0) << time;
    EXPECT_EQ(f.view.heel(), 0) << time;
    EXPECT_EQ(f.view.waterLevel(), 0.25) << time;  // jumps
  }
}

// The cork casts its shadow to the right and down onto the water: beside its right rim the
// water is darker than beside its left one, where the bowl is the same.
TEST(SafariCompassView, TheCorkCastsItsShadowOnTheWater) {
  Fixture f;
  f.reduceMotion = true;  // the cork rests at the dial's centre
  f.view.refresh(waterBowl(), false, std::nullopt, 1);
  const QImage frame = f.view.frameImage().convertToFormat(QImage::Format_ARGB32);
  const std::optional<Layer> corkLayer = cork(SafariArchive::water);
  ASSERT_TRUE(corkLayer);
  const QImage corkImage = (*corkLayer)(frame.width()).convertToFormat(QImage::Format_ARGB32);
  double left = 0, right = 0;
  int rows = 0;
  for (int y = frame.height() / 2 - 12; y <= frame.height() / 2 + 12; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < corkImage.width(); ++x) {
      if (qAlpha(corkImage.pixel(x, y)) <= 128) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 5 || last + 5 >= frame.width()) continue;
    for (int d = 2; d <= 5; ++d) {
      left += qGray(frame.pixel(first - d, y));
      right += qGray(frame.pixel(last + d, y));
    }
    ++rows;
  }
  ASSERT_GT(rows, 0) << "the cork crosses the middle rows";
  EXPECT_LT(right / (4 * rows), left / (4 * rows) - 12);
}

TEST(SafariCompassView, AWaterBowlEasesItsLevel) {
  Fixture f;
  const SafariCompass bowl = waterBowl();
  f.view.refresh(bowl, false, std::nullopt, 10);
  EXPECT_EQ(f.view.waterLevel(), 0.65);
  f.view.refresh(bowl, false, 0.25, 10.1);
  EXPECT_NEAR(f.view.waterLevel(), 0.65 + (0.25 - 0.65) * (1 - std::exp(-0.8)), 1e-9);
  f.view.refresh(bowl, false, std::nullopt, 10.2);
  f.view.refresh(bowl, false, 0.25, 11.5);  // a gap over a second
  EXPECT_EQ(f.view.waterLevel(), 0.25);
}

// The bowl rocks and ripples from the needle's two newest starts and stops, as its own
// preview motion keeps them, until they die out 3.4 s later.
TEST(SafariCompassView, TheBowlFollowsTheTwoNewestDisturbances) {
  Fixture f;
  const SafariCompass bowl = waterBowl();
  SafariNeedleMotion motion;
  for (const auto& [loading, time] : {std::pair{true, 0.0}, {false, 0.5}, {true, 1.0}}) {
    f.view.refresh(bowl, loading, std::nullopt, time);
    motion.setLoading(loading, time);
  }
  f.view.refresh(bowl, true, std::nullopt, 1.2);
  const SafariNeedleMotion::Pose pose = motion.pose(1.2);
  ASSERT_NEAR(pose.waves[0], 0.7, 1e-9);  // the first start is gone
  EXPECT_NE(f.view.heel(), 0);
  EXPECT_EQ(f.view.heel(), pose.heel);

  Fixture driven;
  driven.view.refresh(bowl, true, std::nullopt, 1.2, &motion);
  EXPECT_EQ(driven.view.frameImage(), f.view.frameImage());

  f.view.refresh(bowl, true, std::nullopt, 4.4);
  EXPECT_EQ(f.view.heel(), 0);
}

TEST(SafariCompassView, TheNeedleSpinsOnlyWhenAsked) {
  Fixture f;
  SafariCompass compass;
  f.view.refresh(compass, true, std::nullopt, 0);
  f.view.refresh(compass, true, std::nullopt, 0.5);
  EXPECT_LT(f.view.angle(), -10);

  Fixture fixed;
  compass.spin = false;
  fixed.view.refresh(compass, true, std::nullopt, 0);
  EXPECT_FALSE(fixed.view.refresh(compass, true, std::nullopt, 0.5));
  EXPECT_EQ(fixed.view.angle(), 0);
}

TEST(SafariCompassView, ALiquidProgressRedrawsTheGaugeNotThePlate) {
  Fixture f;
  f.reduceMotion = true;
  SafariCompass compass;
  compass.download = SafariCompass::Download::liquid;
  f.view.refresh(compass, false, 0.3, 1);
  EXPECT_EQ(f.waterFrames, 1);
  EXPECT_TRUE(f.view.refresh(compass, false, 0.7, 2));
  EXPECT_EQ(f.view.plateBuilds(), 1);
  EXPECT_EQ(f.waterFrames, 2);
  // The gauge shows inside the dial: the fake's blue is the level.
  const QImage frame = f.view.frameImage();
  ASSERT_EQ(frame.size(), QSize(256, 256));
  EXPECT_NEAR(qBlue(frame.pixel(128, 100)), 0.7 * 255, 2);
}

// Without an installed Safari the Original look's plate is empty: the gauge alone shows,
// a clockwise rim from the top or a fill rising from the bottom of the inner circle.
TEST(SafariCompassView, TheSystemArtworkGaugeShowsTheProgress) {
  struct Case {
    SafariCompass::Download download;
    double progress;
    std::vector<QPoint> shown, hidden;  // pixels of the 256 frame, y down
  };
  // The inner circle: centre (128, 128), the rim's radius 78.6, the fill's bottom at 210.
  const std::vector<Case> cases{
      {SafariCompass::Download::rim, 0.5, {{128, 50}, {207, 128}, {128, 206}}, {{50, 128}, {128, 128}}},
      {SafariCompass::Download::rim, 0.25, {{128, 50}, {207, 128}}, {{128, 206}, {50, 128}}},
      {SafariCompass::Download::fill, 0.25, {{128, 192}, {100, 180}}, {{128, 128}, {128, 20}, {128, 230}}},
      {SafariCompass::Download::off, 0.5, {}, {{128, 50}, {207, 128}, {128, 192}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    SafariCompass original = SafariCompass::preset(SafariCompass::Preset::original);
    original.download = c.download;
    f.view.refresh(original, false, c.progress, 1);
    const QImage frame = f.view.frameImage();
    ASSERT_EQ(frame.size(), QSize(256, 256));
    for (const QPoint& point : c.shown)
      EXPECT_GT(qAlpha(frame.pixel(point)), 100) << c.progress << " " << point.x() << "," << point.y();
    for (const QPoint& point : c.hidden)
      EXPECT_EQ(qAlpha(frame.pixel(point)), 0) << c.progress << " " << point.x() << "," << point.y();
  }
  // With no download there is nothing to show.
  Fixture idle;
  idle.view.refresh(SafariCompass::preset(SafariCompass::Preset::original), false, std::nullopt, 1);
  const QImage frame = idle.view.frameImage();
  EXPECT_EQ(qAlpha(frame.pixel(128, 50)), 0);
}

TEST(SafariCompassView, NonFiniteInputsAreTamed) {
  Fixture f;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SafariCompass bowl = waterBowl();
  f.view.refresh(bowl, true, nan, 1);
  EXPECT_EQ(f.view.progress(), std::nullopt);
  f.view.refresh(bowl, true, 0.5, nan);
  f.view.refresh(bowl, true, std::numeric_limits<double>::infinity(), 1e300);
  EXPECT_TRUE(std::isfinite(f.view.waterLevel()));
  EXPECT_FALSE(f.view.frameImage().isNull());
}

TEST(SafariCompassView, ANewViewDrawsNothing) {
  Fixture f;
  EXPECT_TRUE(f.view.frameImage().isNull());
}

}  // namespace
}  // namespace kd::safari
