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
    ASSERT_EQ(x.has_value(), c.x.has_value()) << c.elapsed;
    if (x) {
      EXPECT_NEAR(*x, *c.x, 1e-9) << c.elapsed;
    }
  }
}

}  // namespace
}  // namespace kd
