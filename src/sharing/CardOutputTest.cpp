/*
 * Checks the picker texts and pixel sizes of the four shapes at both offered edges, then one edge
 * that doesn't divide by nine.
 */
#include "sharing/CardOutput.h"

#include <gtest/gtest.h>

namespace kd::sharing {
namespace {

TEST(CardOutputTest, LabelsNameThePixelSizeOfEveryShapeAndEdge) {
  // Portrait counts in quarters of the edge: 720 ÷ 4 = 180, and 5 × 180 = 900.
  const struct {
    CreationAspect aspect;
    const char* at720;
    const char* at1080;
    const char* item;
  } cases[] = {
      {CreationAspect::square, "720 × 720 px", "1080 × 1080 px", "Square (1:1)"},
      {CreationAspect::portrait, "720 × 900 px", "1080 × 1350 px", "Portrait (4:5)"},
      {CreationAspect::story, "720 × 1280 px", "1080 × 1920 px", "Story (9:16)"},
      {CreationAspect::wide, "1280 × 720 px", "1920 × 1080 px", "Wide (16:9)"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, as the checks are the same for each shape.
    SCOPED_TRACE(c.item);
    EXPECT_EQ(outputSizeLabel(c.aspect, 720), c.at720);
    EXPECT_EQ(outputSizeLabel(c.aspect, 1080), c.at1080);
    EXPECT_EQ(aspectItemLabel(c.aspect), c.item);
  }
  // Units of a ninth round half away from zero: 1024 ÷ 9 × 16 = 1820.4.
  EXPECT_EQ(cardPixelSize(CreationAspect::story, 1024), QSize(1024, 1820));
}

}  // namespace
}  // namespace kd::sharing
