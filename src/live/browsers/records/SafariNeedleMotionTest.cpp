/*
 * Checks the needle's spin-up, coast, swing and heel by handing literal clock readings to
 * setLoading and reading pose back, so no test waits. Expected values repeat the motion's formulas
 * with its constants as plain numbers, so changing a time constant there means changing the
 * numbers here. Each change starts from the pose the previous one left, so the order of the calls
 * matters.
 */
#include "live/browsers/records/SafariNeedleMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kd {
namespace {

using Pose = SafariNeedleMotion::Pose;

// The strength of the newest live disturbance.
double newestStrength(const Pose& pose) { return pose.waves[1] >= 0 ? pose.strengths[1] : pose.strengths[0]; }

TEST(SafariNeedleMotion, AFreshNeedleRestsAtZeroAtAnyTime) {
  const SafariNeedleMotion motion;
  for (const double time : {-5.0, 0.0, 10.3, 1e9}) {
    EXPECT_EQ(motion.pose(time), Pose{}) << time;
    EXPECT_FALSE(motion.settling(time)) << time;
  }
  EXPECT_TRUE(SafariNeedleMotion(true).settling(0));
}

TEST(SafariNeedleMotion, LoadingSpinsUpAndHeels) {
  SafariNeedleMotion motion;
  motion.setLoading(true, 10);
  const Pose pose = motion.pose(10.3);
  // 0.3 s is one time constant of the spin-up, so e^-1 of the 235°/s still missing at the start is
  // left: 86.45 - 235 = -148.55.
  EXPECT_NEAR(pose.speed, 235 * std::exp(-1.0) - 235, 1e-9);
  EXPECT_NEAR(pose.speed, -148.55, 0.01);
  EXPECT_NEAR(pose.heel, std::sin(1.83) * std::exp(-0.615), 1e-9);
  EXPECT_NEAR(pose.heel, 0.52, 0.005);
  EXPECT_NEAR(pose.waves[0], 0.3, 1e-9);
  EXPECT_EQ(pose.strengths, (std::array<double, 2>{1, 0}));
  EXPECT_EQ(pose.waves[1], -1);

  // A query before the change is the moment of the change.
  EXPECT_EQ(motion.pose(9), motion.pose(10));
  EXPECT_EQ(motion.pose(10).angle, 0);

  const SafariNeedleMotion before = motion;
  motion.setLoading(true, 11);
  EXPECT_EQ(motion, before);
}

TEST(SafariNeedleMotion, StoppingAFullSpinCoastsSwingsAndRestsOnAWholeTurn) {
  SafariNeedleMotion motion;
  motion.setLoading(true, 0);
  // About -4629.5°, which setLoading reduces to an origin of -309.5°. Adding the coast's 0.16 *
  // -235 = -37.6 gives -347.1, and the nearest whole turn is -360.
  const double spun = motion.pose(20).angle;
  motion.setLoading(false, 20);

  EXPECT_NEAR(motion.velocity(), -235, 1e-6);
  EXPECT_DOUBLE_EQ(motion.origin(), std::fmod(spun, 360.0));
  EXPECT_EQ(std::fmod(motion.target(), 360.0), 0);
  EXPECT_LE(std::abs(motion.target() - (motion.origin() - 37.6)), 180);
  // The start's wave died long ago: only the stop's is kept.
  EXPECT_EQ(motion.pose(20.5).strengths, (std::array<double, 2>{-1, 0}));

  const Pose coasted = motion.pose(20.1);
  EXPECT_NEAR(coasted.angle, motion.origin() + 0.085 * motion.velocity(), 1e-6);
  EXPECT_NEAR(coasted.speed, 0.7 * motion.velocity(), 1e-6);
  // The swing picks up where the coast leaves off.
  const Pose justBefore = motion.pose(20.1 - 1e-9);
  EXPECT_NEAR(justBefore.angle, coasted.angle, 1e-6);
  EXPECT_NEAR(justBefore.speed, coasted.speed, 1e-4);

  EXPECT_TRUE(motion.settling(21.79));
  EXPECT_NEAR(motion.pose(21.79).angle, motion.target(), 0.1);
  // From 1.8 s on the angle is a plain 0 rather than the target; both are whole turns, so the
  // picture does not jump.
  for (const double time : {21.8, 22.0, 100.0}) {
    EXPECT_EQ(motion.pose(time).angle, 0) << time;
    EXPECT_EQ(motion.pose(time).speed, 0) << time;
  }
  EXPECT_FALSE(motion.settling(21.8));
}

TEST(SafariNeedleMotion, StopStrengthFollowsTheSpeed) {
  struct Case {
    double stopAt;
    double strength;
  };
  // Stopped at 0.04 s the needle turns under 30°/s: the weakest heel.
  for (const Case c : {Case{0.04, -0.16}, Case{20, -1}, Case{0.3, -(235 - 235 * std::exp(-1.0)) / 225}}) {
    // Speed over 225, clamped to 0.16…1: about 29/225 = 0.13 is raised to 0.16, 235/225 is cut to
    // 1, and 148.55/225 = 0.66 passes through.
    SafariNeedleMotion motion;
    motion.setLoading(true, 0);
    motion.setLoading(false, c.stopAt);
    // The stop sits in slot 1 while the start's wave lives, but in slot 0 at 20 s, when that wave
    // has been dropped.
    EXPECT_NEAR(newestStrength(motion.pose(c.stopAt)), c.strength, 1e-9) << c.stopAt;
  }
}

TEST(SafariNeedleMotion, KeepsTwoDisturbancesAndDropsOldOnes) {
  SafariNeedleMotion quick;
  quick.setLoading(true, 0);
  quick.setLoading(false, 0.5);
  quick.setLoading(true, 1);
  const Pose pose = quick.pose(1.2);
  EXPECT_LT(pose.strengths[0], 0);
  EXPECT_EQ(pose.strengths[1], 1);
  EXPECT_NEAR(pose.waves[0], 0.7, 1e-9);
  EXPECT_NEAR(pose.waves[1], 0.2, 1e-9);

  SafariNeedleMotion slow;
  slow.setLoading(true, 0);
  const Pose died = slow.pose(3.4);
  EXPECT_EQ(died.heel, 0);
  EXPECT_EQ(died.waves[0], -1);
  EXPECT_EQ(died.strengths[0], 0);
  // The start is exactly 3.4 s old, which already counts as dead, so the stop takes slot 0.
  slow.setLoading(false, 3.4);
  const Pose after = slow.pose(3.5);
  EXPECT_LT(after.strengths[0], 0);
  EXPECT_EQ(after.waves[1], -1);
  EXPECT_EQ(after.strengths[1], 0);
}

TEST(SafariNeedleMotion, ANonFiniteTimeLeavesNoNonFiniteAngleBehind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SafariNeedleMotion motion;
  motion.setLoading(true, nan);
  EXPECT_EQ(motion, SafariNeedleMotion{});
  motion.setLoading(true, 0);
  // std::max(0.0, NaN) yields 0, so the pose is the one at the change.
  const Pose pose = motion.pose(nan);
  EXPECT_TRUE(std::isfinite(pose.angle) && std::isfinite(pose.heel));
}

}  // namespace
}  // namespace kd
