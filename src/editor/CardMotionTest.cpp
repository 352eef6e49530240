/*
 * Pins the timing functions to worked values. The strip, kept-frame and shine checks are
 * independent calls, while the lift test drives one HoverLift forward through time, so each of its
 * steps depends on the state the earlier ones left and their order matters.
 */
#include "editor/CardMotion.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(CardMotionTest, StripsLoopAtTheirOwnRates) {
  struct Case {
    double elapsed, fps;
    int count;
    std::optional<int> frame;
  };
  // At 2.0 s and 15 fps the frame is 30, which wraps to 0 over 15 frames but to 14 over 16. At 8
  // fps, 0.124 s gives 0.992 and truncates to 0, while 0.125 s reaches frame 1 exactly.
  const Case cases[] = {
      {2.0, 8, 40, 16},  {2.0, 15, 15, 0}, {2.0, 15, 16, 14}, {0.124, 8, 40, 0},
      {0.125, 8, 40, 1}, {-3, 8, 40, 0},   {1000, 8, 7, 6},   {2.0, 8, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stripFrame(c.elapsed, c.fps, c.count), c.frame) << c.elapsed << " s, " << c.count;
}

TEST(CardMotionTest, TheUsageStripKeepsEveryEvenFrame) {
  EXPECT_EQ(evenFrames(30).size(), 15u);
  EXPECT_EQ(evenFrames(30).back(), 28);
  EXPECT_EQ(evenFrames(31).size(), 16u);
  EXPECT_EQ(evenFrames(31).back(), 30);
  EXPECT_TRUE(evenFrames(0).empty());
}

TEST(CardMotionTest, TheShineSweepsTheFirst1Point3SecondsOfEvery4Point6) {
  struct Case {
    double elapsed;
    std::optional<double> x;
  };
  const Case cases[] = {{0, -0.4}, {0.65, 0.5}, {1.3, std::nullopt}, {4.5, std::nullopt}, {4.6 + 0.65, 0.5}};
  for (const Case& c : cases) {
    const auto x = shinePosition(c.elapsed);
    // Stops the test on a mismatch, so that the comparison below dereferences two optionals that
    // both hold a value.
    ASSERT_EQ(x.has_value(), c.x.has_value()) << c.elapsed;
    if (x) {
      EXPECT_NEAR(*x, *c.x, 1e-9) << c.elapsed;
    }
  }
}

// The lift eases out over 0.14 s (the standard ease-out curve: 68 % of the way at half
// time), turns back from wherever it stood, and stays at 1 under Reduce Motion.
TEST(CardMotionTest, TheLiftEasesOutTowardsThePointer) {
  struct Step {
    double at;
    std::optional<bool> hovered;  // the pointer enters or leaves at this instant
    double scale;
  };
  // The pointer leaves at 6 and returns at 6.07, half way down. That instant is listed twice: the
  // scale must read 1.003784 both before and after the turn, and reach 1.012 again 0.14 s later.
  const Step steps[] = {
      {0, std::nullopt, 1},
      {1, true, 1},
      {1.035, std::nullopt, 1.004538},
      {1.07, std::nullopt, 1.008216},
      {1.14, std::nullopt, 1.012},
      {5, std::nullopt, 1.012},
      {6, false, 1.012},
      {6.07, std::nullopt, 1.003784},
      {6.07, true, 1.003784},
      {6.21, std::nullopt, 1.012},
  };
  HoverLift lift;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    if (step.hovered) lift.setHovered(*step.hovered, step.at, false);
    EXPECT_NEAR(lift.scale(step.at, false), step.scale, 1e-5);
    EXPECT_EQ(lift.scale(step.at, true), 1);
  }
  // The last turn was at 6.07, so the movement ends at 6.21, between these two times.
  EXPECT_TRUE(lift.moving(6.2));
  EXPECT_FALSE(lift.moving(6.3));
  HoverLift still;
  still.setHovered(true, 0, true);
  EXPECT_EQ(still.scale(0.07, true), 1);
}

}  // namespace
}  // namespace kd
