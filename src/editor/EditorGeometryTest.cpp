#include "editor/EditorGeometry.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(EditorGeometryTest, TheShownSidebarWidthKeepsTheMainColumnAtLeast740Wide) {
  struct Case {
    double content, stored, shown;
  };
  const Case cases[] = {
      {1024, 400, 284}, {1024, 234, 234}, {1200, 400, 400}, {1200, 600, 460}, {2000, 600, 460},
      {1024, 100, 180}, {2000, 100, 180}, {919, 300, 180},  {920, 300, 180},  {921, 300, 181},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(shownSidebarWidth(c.content, c.stored), c.shown)
        << c.content << " wide, " << c.stored << " stored";
  }
}

TEST(EditorGeometryTest, DragsAndAccessibilityStepsStayWithinTheBounds) {
  // A drag follows the pointer from where it went down, clamped to 180 and the bound.
  EXPECT_DOUBLE_EQ(draggedSidebarWidth(1200, 234, 234, 300), 300);
  EXPECT_DOUBLE_EQ(draggedSidebarWidth(1200, 234, 234, 900), 460);
  EXPECT_DOUBLE_EQ(draggedSidebarWidth(1024, 234, 234, 100), 180);
  EXPECT_DOUBLE_EQ(draggedSidebarWidth(1024, 284, 500, 510), 284);

  struct Case {
    double content, stored;
    bool increment;
    double result;
  };
  const Case steps[] = {
      {1200, 234, true, 246},
      {1200, 234, false, 222},
      {1200, 455, true, 460},
      {1200, 185, false, 180},
      // Steps start from the shown width, not from a stored value beyond the bounds.
      {1024, 400, false, 272},
      {1200, 100, true, 192},
      {1024, 100, false, 180},
  };
  for (const Case& c : steps) {
    EXPECT_DOUBLE_EQ(steppedSidebarWidth(c.content, c.stored, c.increment), c.result)
        << c.content << " wide, " << c.stored << (c.increment ? " up" : " down");
  }
}

TEST(EditorGeometryTest, TheMainColumnIsAtMost1080WideCentredAndPadded) {
  EXPECT_EQ(mainColumnContent(QRectF(0, 0, 800, 640)), QRectF(28, 46, 744, 576));
  EXPECT_EQ(mainColumnContent(QRectF(300, 0, 1500, 900)), QRectF(300 + 210 + 28, 46, 1024, 836));
}

TEST(EditorGeometryTest, TheAddFlowIsCentredAtMost580Or440Wide) {
  const QRectF column(28, 46, 1024, 600);
  EXPECT_EQ(addFlowFrame(column, AddStep::choice, 400), QRectF(28 + 222, 146, 580, 400));
  EXPECT_EQ(addFlowFrame(column, AddStep::live, 400), QRectF(28 + 292, 146, 440, 400));
  // Narrower than the flow allows, or taller than the column: it fills and starts at the top.
  EXPECT_EQ(addFlowFrame(QRectF(0, 0, 400, 300), AddStep::choice, 500), QRectF(0, 0, 400, 500));
}

}  // namespace
}  // namespace kd
