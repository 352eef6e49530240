/*
 * Checks the easing numbers, then builds a real sheet and compares what frame returns with cells
 * copied from the sheet by hand, and last that a style hiding usage yields no transition.
 */
#include "finish/UsageTransition.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

using testing::argbAt;
using testing::filledImage;

TEST(UsageTransition, ValuesEaseBetweenTheEndsAndClampTheProgress) {
  const struct { double progress, value; } cases[] = {{0.5, 40}, {-1, 20}, {0, 20}, {0.25, 26.25}, {1, 60}, {2, 60}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(UsageTransition::value(20, 60, c.progress), c.value) << c.progress;
}

TEST(UsageTransition, TheSheetHoldsTheFillMovingAndFramesAreCutFromIt) {
  Style style;
  style.r = 1, style.g = 0, style.b = 0, style.opacity = 1;
  const auto transition = UsageTransition::make(filledImage(64, 64, 0xffffffff), style, 0, 100, true, std::nullopt);
  ASSERT_TRUE(transition);
  const QImage& sheet = transition->sheet();
  // 28 cells of 192 pixels are 5376 wide.
  ASSERT_EQ(sheet.size(), QSize(5376, 192));
  const auto cell = [&](int i) { return sheet.copy(i * 192, 0, 192, 192); };
  // The middle of the icon: white at 0 % used, filled red at 100 %.
  EXPECT_EQ(argbAt(sheet, 96, 96), 0xffffffffu);
  EXPECT_EQ(argbAt(sheet, 27 * 192 + 96, 96), 0xffff0000u);

  // The index is t / 0.9 × 27 cut down to a whole number: 0.89 gives 26.7 and so cell 26. NaN,
  // infinity and times out of range must still land on a cell.
  const struct {
    double t;
    int index;
  } cases[] = {{0, 0}, {0.45, 13}, {-1, 0}, {5, 27}, {0.9, 27}, {0.89, 26}, {NAN, 0}, {INFINITY, 27}};
  for (const auto& c : cases) {
    // If two neighbours were equal, an index off by one would go unnoticed below.
    ASSERT_NE(cell(c.index), cell(c.index == 0 ? 1 : c.index - 1)) << "neighbouring frames must differ";
    EXPECT_EQ(transition->frame(c.t), cell(c.index)) << c.t;
  }
}

TEST(UsageTransition, NoTransitionWhileUsageIsHidden) {
  Style style;
  style.hidesUsage = true;
  EXPECT_FALSE(UsageTransition::make(filledImage(8, 8, 0xffffffff), style, 0, 50, false, std::nullopt));
}

}  // namespace
}  // namespace kd
