/*
 * Checks cell rectangles across a partly filled sheet and the clamping of zero counts.
 */
#include "live/ai/ThinkingStrip.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(ThinkingStrip, CellsCountFromTheTopLeftInAYUpUnitSquare) {
  const ThinkingStrip strip{.columns = 4, .rows = 3, .frameCount = 10};
  struct Case {
    int k;
    QRectF rect;
  };
  // Frame 9 has column 9 mod 4 = 1 and row 9 / 4 = 2, the bottom row, hence x 0.25 and y 0.
  const Case cases[] = {
      {0, {0, 2.0 / 3, 0.25, 1.0 / 3}},
      {3, {0.75, 2.0 / 3, 0.25, 1.0 / 3}},
      {4, {0, 1.0 / 3, 0.25, 1.0 / 3}},
      {9, {0.25, 0, 0.25, 1.0 / 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(strip.contentsRect(c.k), c.rect) << c.k;
  EXPECT_EQ((ThinkingStrip{.columns = 0, .rows = 0}).contentsRect(0), QRectF(0, 0, 1, 1)) << "no division by zero";
}

}  // namespace
}  // namespace kd
