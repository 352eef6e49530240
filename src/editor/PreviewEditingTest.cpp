/*
 * Checks the emblem's drag geometry with numbers that can be worked out by hand. The fixture holds
 * one emblem of 65 canvas units on a 216-point preview; the tests press at chosen points, feed
 * translations into the resulting drag and turn the stored offsets back into canvas positions to
 * compare. Hit testing and the mapping from parts to sections come last.
 */
#include "editor/PreviewEditing.h"

#include <gtest/gtest.h>
#include <QImage>

namespace kd {
namespace {

// One canvas unit is 0.84375 points at this side, so a result left in the wrong space differs from
// the expected one.
constexpr double kSide = 216;

class PreviewEditingTest : public ::testing::Test {
 protected:
  PreviewEditingTest() {
    QImage opaque(64, 64, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(Qt::white);
    targets_.addArtwork(opaque);
    // Spans 150 to 215 across and 40 to 105 up the canvas, with its centre at (182.5, 72.5).
    targets_.add("Emblem", QRectF(150, 40, 65, 65));
  }

  EditingContext context(bool emblemSelected = true) const {
    return {.targets = &targets_, .side = kSide, .emblemSelected = emblemSelected};
  }
  // The emblem's frame in the preview.
  QRectF frame() const { return *emblemFrame(context()); }

  PreviewTargets targets_;
};

TEST_F(PreviewEditingTest, TheStoredOffsetIsZeroAtTheCornersOwnPlace) {
  PreviewTargets targets;
  // The centre is at 69.5 both ways, which is 37 plus half of 65, so a drag without movement must
  // give offsets of zero.
  targets.add("Emblem", QRectF(37, 37, 65, 65));
  const EditingContext context{.targets = &targets, .side = kSide, .emblemSelected = true};
  const auto drag = beginEmblemDrag(context, 65, emblemFrame(context)->center());
  ASSERT_TRUE(drag);
  EXPECT_EQ(emblemDragResult(*drag, {0, 0}, kSide, "Bottom left"), (EmblemEdit{65, 0, 0}));
}

TEST_F(PreviewEditingTest, ACornerWithinFivePointsResizesAndSixPointsAwayMoves) {
  const QPointF corner = frame().bottomRight();
  struct Case {
    // The offset (3, 4) is exactly 5 points long, so this case pins the reach as inclusive.
    const char* name;
    QPointF press;
    bool selected;
    bool drags;
    bool resizes;
  };
  const Case cases[] = {
      {"on the corner", corner, true, true, true},
      {"five points out", corner + QPointF(3, 4), true, true, true},
      {"six points inside the emblem", corner - QPointF(6, 0), true, true, false},
      {"six points outside", corner + QPointF(6, 0), true, false, false},
      {"corner without handles moves", corner - QPointF(1, 1), false, true, false},
      {"off the emblem", QPointF(10, 10), true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without selection or hover no handles show, so a press just inside the corner falls through
    // to the region and moves the emblem.
    const auto drag = beginEmblemDrag(context(c.selected), 65, c.press);
    EXPECT_EQ(drag.has_value(), c.drags);
    if (drag) {
      EXPECT_EQ(drag->corner.has_value(), c.resizes);
    }
  }
  EXPECT_FALSE(beginEmblemDrag({.targets = &targets_, .side = 54, .emblemSelected = true}, 65, frame().center()))
      << "handles and drags only from 100 points";
}

// The emblem's edges on the canvas after an edit, for an emblem whose corner is
// "Bottom right".
QRectF editedRegion(const EmblemEdit& edit) {
  // Undoes the offset calculation for this corner: the home centre is 219 minus half the size
  // across and 37 plus half the size up.
  const double half = edit.size / 2;
  const QPointF centre(edit.x + 219 - half, edit.y + 37 + half);
  return {centre.x() - half, centre.y() - half, edit.size, edit.size};
}

TEST_F(PreviewEditingTest, ResizingKeepsTheOppositeCornerAndStaysInBounds) {
  const auto grab = beginEmblemDrag(context(), 65, frame().bottomRight());
  ASSERT_TRUE(grab && grab->corner);
  struct Case {
    const char* name;
    QPointF translation;
    double size;
  };
  // Outwards, 10 points on a 54.84375-point edge grow the size by that fraction. Far out, the
  // fixed corner at (150, 105) leaves 106 units to the right and 105 to the bottom, so 105 wins.
  // The last translation is perpendicular to the diagonal and projects to nothing.
  const Case cases[] = {
      {"outwards", {10, 10}, 65 * (1 + 10 / (65 * kSide / 256))},
      {"far in stops at 16", {-400, -400}, 16},
      {"far out stops at the nearer edge, the bottom", {500, 500}, 105},
      {"across the diagonal changes nothing", {10, -10}, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EmblemEdit edit = emblemDragResult(*grab, c.translation, kSide, "Bottom right");
    EXPECT_NEAR(edit.size, c.size, 1e-9);
    const QRectF region = editedRegion(edit);
    // The top left corner stays where it was: (150, 105) on the canvas.
    EXPECT_NEAR(region.left(), 150, 1e-9);
    // Canvas y points up while QRectF calls its larger y the bottom, so bottom() is the emblem's
    // upper edge here and top() its lower one.
    EXPECT_NEAR(region.bottom(), 105, 1e-9);
    EXPECT_LE(region.right(), 256 + 1e-9);
    EXPECT_GE(region.top(), -1e-9);
  }
}

TEST_F(PreviewEditingTest, MovingStopsHalfASizeFromTheEdge) {
  const auto move = beginEmblemDrag(context(), 65, frame().center());
  ASSERT_TRUE(move && !move->corner);
  struct Case {
    QPointF translation;
    QPointF centre;  // on the canvas
  };
  // Half of 65 is 32.5, so the centre stays between 32.5 and 223.5. A positive vertical
  // translation moves down the preview and therefore lowers the canvas y.
  const Case cases[] = {
      {{0, 0}, {182.5, 72.5}},    {{1000, 0}, {256 - 32.5, 72.5}},   {{-1000, 0}, {32.5, 72.5}},
      {{0, 1000}, {182.5, 32.5}}, {{0, -1000}, {182.5, 256 - 32.5}},
  };
  for (const Case& c : cases) {
    const EmblemEdit edit = emblemDragResult(*move, c.translation, kSide, "Bottom right");
    EXPECT_EQ(edit.size, 65);
    EXPECT_NEAR(editedRegion(edit).center().x(), c.centre.x(), 1e-9) << c.translation.x();
    EXPECT_NEAR(editedRegion(edit).center().y(), c.centre.y(), 1e-9) << c.translation.y();
  }
}

TEST_F(PreviewEditingTest, PartsAndTheSectionsTheyOpen) {
  targets_.add("Weekly reset", QRectF(60, 180, 100, 30));
  const EditingContext shown = context();
  // The point lies about 4.2 points from the corner, outside the emblem's region but within the
  // handle's reach.
  EXPECT_EQ(sectionAt(shown, frame().topLeft() + QPointF(-3, -3)), "Emblem") << "on a handle";
  EXPECT_EQ(sectionAt(shown, regionToView(QRectF(60, 180, 100, 30), kSide).center()), "Weekly reset");
  EXPECT_EQ(sectionToOpen("Weekly reset"), "Reset countdown");
  EXPECT_EQ(sectionToOpen("Usage"), "Usage");
  // 108 points scale to 128 units; 54 scale to 64, which the flip turns into 192.
  EXPECT_EQ(viewToRegion(QPointF(108, 54), kSide), QPointF(128, 192));
}

}  // namespace
}  // namespace kd
