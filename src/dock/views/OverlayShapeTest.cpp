/*
 * Draws small frames from rows of characters, runs flattenToShape on them and checks both of its
 * results: the region it returns and the pixels it leaves in the frame. Each case pairs an alpha
 * pattern with the rectangles that must come back. The same rectangles then decide which pixels
 * must be opaque and which clear.
 */
#include "dock/views/OverlayShape.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kd::dock {
namespace {

// A frame of one colour drawn as rows of alpha: '.' 0, 'a' 127, 'b' 128, '#' 255.
QImage frameOf(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and no later one may be
  // shorter.
  QImage frame(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
               QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const int alpha = c == '#' ? 255 : c == 'b' ? 128 : c == 'a' ? 127 : 0;
      frame.setPixel(x, y, qPremultiply(qRgba(200, 40, 120, alpha)));
    }
  }
  return frame;
}

TEST(OverlayShape, TheShapeIsTheAtLeastHalfOpaquePixelsShownOpaqueInTheirOwnColour) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    // Given as x, y, width, height: in the soft edge case the two rows ".ab#" show columns 2 and
    // 3, which makes {2, 0, 2, 2}, and "ab##" shows columns 1 to 3 below them.
    std::vector<QRect> shape;
  } cases[] = {
      {"all clear", {"...", "..."}, {}},
      {"all opaque", {"###", "###"}, {{0, 0, 3, 2}}},
      {"half opaque is shown, just under half is not", {"ab", "ba"}, {{1, 0, 1, 1}, {0, 1, 1, 1}}},
      {"a ring keeps its hole", {"###", "#.#", "###"}, {{0, 0, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}}},
      {"repeated rows are one rectangle", {"##..", "##..", ".##."}, {{0, 0, 2, 2}, {1, 2, 2, 1}}},
      {"rows apart stay apart", {"#.", "..", "#."}, {{0, 0, 1, 1}, {0, 2, 1, 1}}},
      {"two runs in each row", {"#.#", "#.#"}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
      {"a soft edge", {".ab#", ".ab#", "ab##"}, {{2, 0, 2, 2}, {1, 2, 3, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage frame = frameOf(c.rows);
    QRegion expected;
    for (const QRect& rect : c.shape) expected += rect;
    // Equal only when the region is in QRegion's own banded form, as the X server is sent it.
    EXPECT_EQ(flattenToShape(frame), expected);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const QRgb shown = frame.pixel(x, y);
        if (!expected.contains(QPoint(x, y))) {
          EXPECT_EQ(shown, 0U) << x << "," << y;
          continue;
        }
        EXPECT_EQ(qAlpha(shown), 255) << x << "," << y;
        // Premultiplied storage rounds: red 200 at alpha 128 is kept as 100, and 100 × 255 / 128
        // gives 199, hence the tolerance of one.
        EXPECT_NEAR(qRed(shown), 200, 1) << x << "," << y;
        EXPECT_NEAR(qGreen(shown), 40, 1) << x << "," << y;
        EXPECT_NEAR(qBlue(shown), 120, 1) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace kd::dock
