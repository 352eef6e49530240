#include "dock/overlay/DockMotion.h"

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

constexpr double kInterval = 1.0 / 60;

// A bottom Dock sliding up into view (y falls), then stopping.
TEST(DockMotion, TheSlideLeadsByAtMostNinePointsAndFallsBackWhenTheDockStops) {
  SlidePredictor slide;
  const QSizeF tile(64, 64);
  const struct {
    double time;
    double y;
    double shown;
  } steps[] = {
      {0.000, 1000, 1000},    // first sample
      {0.016, 990, 990},      // no earlier motion to lead from
      {0.032, 980, 980 - 9},  // 10 × 1.04 frames, clamped to 9
      {0.040, 976, 976 - 6},  // 4 × at most 1.5 frames
      {0.050, 976, 976 - 6},  // at rest within 1.25 frames: still the lead
      {0.0625, 976, 976},     // at rest 1.35 frames: the reported origin
      {0.070, 960, 960},      // a jump of 16 is no slide
      {0.080, 980, 980},      // the direction turned
      {0.200, 979, 979},      // too long since the last motion
  };
  for (const auto& s : steps) {
    EXPECT_EQ(slide.presentedOrigin({100, s.y}, tile, s.time, kInterval, true), QPointF(100, s.shown))
        << "at " << s.time;
  }
  // Sideways motion on a bottom Dock is not a slide, and a size change starts afresh.
  EXPECT_EQ(slide.presentedOrigin({100.5, 978}, tile, 0.210, kInterval, true), QPointF(100.5, 978));
  EXPECT_EQ(slide.presentedOrigin({100.5, 970}, {70, 70}, 0.220, kInterval, true), QPointF(100.5, 970));
}

TEST(DockMotion, MagnificationIsExtrapolatedOneFrameAndGoesStaleAfterFourFrames) {
  MagnificationPredictor magnification;
  const struct {
    double time;
    QRectF frame;
    QRectF shown;
  } steps[] = {
      {0.000, {100, 1000, 64, 64}, {100, 1000, 64, 64}},
      {0.016, {102, 999, 65, 65}, {102, 999, 65, 65}},  // no earlier movement
      {0.032, {104, 998, 66, 66}, {106, 997, 67, 67}},  // one more frame of the same growth
      {0.040, {104, 998, 66, 66}, {106, 997, 67, 67}},  // unchanged within a frame
      {0.050, {104, 998, 66, 66}, {104, 998, 66, 66}},  // unchanged for more than a frame
      {0.100, {106, 997, 67, 67}, {106, 997, 67, 67}},  // 4 frames on: a fresh sample
  };
  for (const auto& s : steps) {
    EXPECT_EQ(magnification.frame(s.frame, s.time, kInterval, true), s.shown) << "at " << s.time;
  }
}

TEST(DockMotion, DragGrowthFollowsThePointerWithinTwoPoints) {
  const QRectF start(100, 1000, 64, 64);
  const struct {
    const char* name;
    double pointer;  // at the second sample; the drag starts at 1020
    QRectF frame;
    QRectF shown;
  } cases[] = {
      // Pointer up 4 points in 8 ms while the tile grew 2: growth 5 clamped to 2.
      {"growing", 1016, {99, 999, 66, 66}, {98, 998, 68, 68}},
      {"shrinking", 1024, {101, 1001, 62, 62}, {102, 1002, 60, 60}},
      {"jump of 6", 1016, {97, 997, 70, 70}, {97, 997, 70, 70}},
      {"half-point side", 1016, {99.5, 999.5, 65.5, 65.5}, {99.5, 999.5, 65.5, 65.5}},
      {"pointer still", 1020, {99, 999, 66, 66}, {99, 999, 66, 66}},
  };
  for (const auto& c : cases) {
    DragPredictor drag;
    EXPECT_EQ(drag.presentation(start, 1020, 0, kInterval), start) << c.name;
    const QRectF shown = drag.presentation(c.frame, c.pointer, 0.008, kInterval);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_LE(std::abs(shown.width() - c.frame.width()), 2) << c.name;
  }
}

TEST(DockMotion, RoundsHalvesAwayFromZero) {
  const double cases[][2] = {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {-2.5, -3}, {2.4999, 2}};
  for (const auto& c : cases) EXPECT_EQ(roundHalfAway(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace kd::dock
