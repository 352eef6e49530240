#include "water/WaterFillRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kd {
namespace {

TEST(WaterFillRamp, RisesWithASplashThenHoldsTheTarget) {
  const WaterFillRamp ramp{0.2f, 0.8f, 100};
  struct Case {
    double at;
    float target, level, kick;
  };
  const Case cases[] = {
      {100, 0.8f, 0.2f, 0},
      {99, 0.8f, 0.2f, 0},  // before the start: held at the start
      // Half way the level is half way and the splash at −0.5 (0.5 × sin π/2 × sin 3π/2).
      {100.45, 0.8f, 0.5f, -0.5f},
      {100.9, 0.8f, 0.8f, 0},
      {130, 0.8f, 0.8f, 0},
      // A target that has moved on: the ramp is stale.
      {100.45, 0.3f, 0.3f, 0},
      {100.45, 0.80005f, 0.5f, -0.5f},
  };
  for (const Case& c : cases) {
    const WaterFillRamp::Sample s = ramp.sample(c.at, c.target);
    EXPECT_NEAR(s.level, c.level, 1e-5) << c.at << " " << c.target;
    EXPECT_NEAR(s.kick, c.kick, 1e-5) << c.at << " " << c.target;
  }
}

TEST(WaterFillRamp, TheSlopeEasesTowardsTheRoll) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double slope, roll, dt, expected;
  };
  const Case cases[] = {
      {0, 0.5, 1.0 / 30, 0.5 * (1 - std::exp(-9.0 / 30))},
      // A frame after a 2 s pause moves 1 − e^−0.9 (about 59 %) of the way, not all of it.
      {0, 0.5, 2, 0.5 * (1 - std::exp(-0.9))},
      {0.4, 0.4, 0.02, 0.4},
      {0.4, nan, 2, 0.4 * std::exp(-0.9)},  // no reading: back towards flat
      {-0.2, 0.3, 0, -0.2},
  };
  for (const Case& c : cases) EXPECT_NEAR(easedSlope(c.slope, c.roll, c.dt), c.expected, 1e-12) << c.dt;
}

}  // namespace
}  // namespace kd
