#include "artwork/controls/SwatchGrid.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(SwatchGrid, AsManyColumnsAsFitAtTheirLeastWidthThenWidened) {
  struct Case {
    int width;
    int count;
    std::vector<QRect> cells;
  };
  const Case cases[] = {
      {0, 2, {{0, 0, 22, 19}, {0, 27, 22, 19}}},                    // one column at least
      {52, 3, {{0, 0, 22, 19}, {30, 0, 22, 19}, {0, 27, 22, 19}}},  // exactly two fit
      {60, 2, {{0, 0, 26, 19}, {34, 0, 26, 19}}},                   // widened to 26, no more
      {200, 2, {{0, 0, 26, 19}, {34, 0, 26, 19}}},                  // surplus stays on the right
      {81, 3, {{0, 0, 26, 19}, {34, 0, 26, 19}, {0, 27, 26, 19}}},  // three need 82
      {82, 3, {{0, 0, 22, 19}, {30, 0, 22, 19}, {60, 0, 22, 19}}},
      {100, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(SwatchGrid::cells(c.width, c.count, 19), c.cells);
  }
}

}  // namespace
}  // namespace kd
