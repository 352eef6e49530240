/*
 * Drives the wire and eye handles over a square of 200 points and compares what reaches the bound
 * record. Most checks call the drag methods directly with translations in points; others send
 * mouse, context menu and accessibility input to the dots to show that these arrive at the same
 * methods. The binding counts its writes, so the tests also pin down when a drag must leave the
 * record alone. Layouts stay fixed unless a test passes a new one itself, as the owner of the
 * handles would.
 */
#include "decorations/views/DecorationHandles.h"

#include "artwork/controls/ControlTesting.h"
#include "decorations/views/DressUpViewsTesting.h"
#include "decorations/views/HandleDot.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kd {
namespace {

// Twice the 100-unit space, so two points of drag make one unit.
constexpr double kSide = 200;

using Offsets = std::map<int, QPointF>;

// Holds the record in place of a real settings owner and counts the writes to it. The closures of
// binding() capture this, so a Bound must outlive the handles that use it.
struct Bound {
  DressUp record;
  int writes = 0;
  Binding<DressUp> binding() {
    return {[this] { return record; },
            [this](const DressUp& value) {
              record = value;
              ++writes;
            }};
  }
};

std::vector<LightCord::WirePoint> wirePoints() {
  // Points 5 and -1 lie one unit apart, so their dots overlap, and point 7 starts outside the
  // range 1 to 99 that drags are clamped to.
  return {{3, {20, 80}}, {5, {50, 50}}, {7, {99.5, 0.5}}, {-1, {51, 50}}};
}

TEST(WireHandles, DragsMoveOnePointAndClampItsTarget) {
  struct Step {
    int id;
    QPointF translation;  // points, y down
    bool end = false;
  };
  struct Case {
    std::string name;
    Offsets start;
    std::vector<Step> steps;
    std::optional<Offsets> stored;  // none: the map is never created
    int writes;
  };
  // Stored offsets are in units with y up. In the accumulating case, the first drag stores (10, 0)
  // and its repeated step writes nothing; the second starts from that offset and stores (20, 0),
  // which makes two writes for four steps. In the case of the other point, the step on 7 is
  // ignored because the drag of 3 is still open.
  const std::vector<Case> cases = {
      {"a drag by (+20, +10) points moves (50, 50) to (60, 45)", {}, {{5, {20, 10}}}, Offsets{{5, {10, -5}}}, 1},
      {"past the edge the target stops at 99 and 1", {}, {{5, {400, 400}}}, Offsets{{5, {49, -49}}}, 1},
      {"a second drag starts from the stored offset",
       Offsets{{5, {10, -5}}},
       {{5, {-20, 0}}},
       Offsets{{5, {0, -5}}},
       1},
      {"offsets accumulate across drags",
       {},
       {{5, {20, 0}}, {5, {20, 0}, true}, {5, {20, 0}}, {5, {20, 0}, true}},
       Offsets{{5, {20, 0}}},
       2},
      {"another point changes nothing while one is dragged",
       {},
       {{3, {10, 0}}, {7, {-100, -100}}},
       Offsets{{3, {5, 0}}},
       1},
      {"a press without movement writes nothing", {}, {{5, {0, 0}}, {5, {0, 0}, true}}, std::nullopt, 0},
      {"a point outside 1 … 99 is pulled inside by a press", {}, {{7, {0, 0}}}, Offsets{{7, {-0.5, 0.5}}}, 1},
      {"a drag back to the start writes the starting offset",
       Offsets{{3, {1, 1}}},
       {{3, {10, 10}}, {3, {0, 0}}},
       Offsets{{3, {1, 1}}},
       2},
      {"a knot is written like any point", {}, {{-1, {0, -20}}}, Offsets{{-1, {0, 10}}}, 1},
  };
  for (const Case& c : cases) {
    Bound bound;
    if (!c.start.empty()) bound.record.wireOffsets = c.start;
    // The layout isn't refreshed between steps, so a later drag starts from the same position and
    // only the stored offset carries over.
    WireHandles handles(wirePoints(), kSide, bound.binding());
    for (const Step& step : c.steps) {
      handles.dragChanged(step.id, step.translation);
      if (step.end) handles.dragEnded();
    }
    // A case without expected offsets must leave the record as it began: with no map at all, or
    // with the starting one.
    EXPECT_EQ(bound.record.wireOffsets, c.stored ? c.stored : (c.start.empty() ? std::nullopt : std::optional(c.start)))
        << c.name;
    EXPECT_EQ(bound.writes, c.writes) << c.name;
  }
}

TEST(WireHandles, APressAndMovesOfADotDriveTheDrag) {
  Bound bound;
  WireHandles handles(wirePoints(), kSide, bound.binding());
  handles.show();
  HandleDot* dot = handles.dot(5);
  ASSERT_NE(dot, nullptr);
  // The dot is 16 points wide, so its geometry starts at (92, 92) to be centred on (100, 100).
  EXPECT_EQ(QRectF(dot->geometry()).center(), QPointF(100, 100)) << "(50, 50) on 200 points";
  // A press at the dot's middle already opens the drag, before any movement, and the dot takes its
  // dragged look.
  QTest::mousePress(dot, Qt::LeftButton, {}, QPoint(8, 8));
  ASSERT_TRUE(handles.drag());
  EXPECT_EQ(handles.drag()->id, 5);
  EXPECT_EQ(dot->look().diameter, 9);
  EXPECT_EQ(dot->look().fill, handles.palette().color(QPalette::Highlight));
  // From the press at (8, 8) to (28, 18) is a translation of (20, 10) points, or (10, -5) units.
  QTest::mouseMove(dot, QPoint(28, 18));
  EXPECT_EQ(bound.record.wireOffsets, (Offsets{{5, {10, -5}}}));
  QTest::mouseRelease(dot, Qt::LeftButton, {}, QPoint(28, 18));
  EXPECT_FALSE(handles.drag());
  EXPECT_EQ(dot->look().diameter, 7);
  EXPECT_EQ(dot->look().fill, QColor(Qt::white));
}

TEST(WireHandles, KnotsSitAboveLaidOutPointsAndEveryDotIsLabelled) {
  Bound bound;
  WireHandles handles(wirePoints(), kSide, bound.binding());
  const QObjectList& stack = handles.children();
  // Qt keeps children in stacking order and raise() moves one to the end, so a higher index means
  // nearer the top.
  const auto place = [&](int id) { return stack.indexOf(handles.dot(id)); };
  EXPECT_GT(place(-1), place(5)) << "later children are drawn above";
  EXPECT_EQ(handles.dot(-1)->accessibleName(), "Wire point -1");
  EXPECT_EQ(handles.dot(7)->accessibleName(), "Wire point 7");
}

TEST(WireHandles, RemovePointFromTheMenuOrAnAssistiveTool) {
  Bound bound;
  bound.record.lights = true;
  bound.record.insertedPoints = std::vector<WireKnot>{{.id = -1, .span = 4, .t = 0.5, .lower = 0.2, .upper = 0.8}};
  // Both the knot and a laid-out point have an offset, to show that removing one leaves the
  // other's alone.
  bound.record.wireOffsets = Offsets{{-1, {2, 2}}, {5, {1, 1}}};
  WireHandles handles(wirePoints(), kSide, bound.binding());
  handles.show();

  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(8, 8), handles.dot(-1)->mapToGlobal(QPoint(8, 8)));
  QCoreApplication::sendEvent(handles.dot(-1), &click);
  QMenu* menu = handles.dot(-1)->menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Remove Point");
  menu->actions()[0]->trigger();
  // An unset list and an empty one both count as no knots.
  EXPECT_EQ(bound.record.insertedPoints.value_or(std::vector<WireKnot>{}), std::vector<WireKnot>{})
      << "the knot is gone";
  // Removing the knot has to take its offset along.
  EXPECT_EQ(bound.record.wireOffsets, (Offsets{{5, {1, 1}}}));

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(handles.dot(5));
  ASSERT_NE(accessible, nullptr);
  ASSERT_NE(accessible->actionInterface(), nullptr);
  EXPECT_TRUE(accessible->actionInterface()->actionNames().contains("Remove Point"));
  accessible->actionInterface()->doAction("Remove Point");
  // A laid-out point can't be erased like a knot, so its id is recorded instead.
  EXPECT_EQ(bound.record.removedPoints, (std::set<int>{5})) << "a laid-out point is hidden";

  // The host lays the wire out again without the removed points.
  handles.setPoints({{3, {20, 80}}, {7, {99.5, 0.5}}});
  // The dot leaves the map at once, although the widget itself is deleted later by the event loop.
  EXPECT_EQ(handles.dot(5), nullptr);
  EXPECT_NE(handles.dot(3), nullptr);
}

TEST(EyeHandles, EyesFollowTheDragWithinTheFaceBounds) {
  DressUp eyes;
  eyes.eyes = true;
  // The eyes are switched on in the settings so that the artwork has eye centres to compare with.
  const DressUpArtwork artwork(eyes, "com.example", testing::plainIcon());
  struct Case {
    std::string name;
    int eye;
    QPointF translation;
    QPointF stored;
  };
  const QPointF left = artwork.eyeCenter(0);
  // A drag of 500 points is 250 units, more than the whole square, so it reaches the bound from
  // any start. The small move of (10, -4) points is (5, 2) units.
  const std::vector<Case> cases = {
      {"far left and down stops at (10, 12)", 0, {-500, 500}, {10, 12}},
      {"the right eye has the same bounds", 1, {-500, 500}, {10, 12}},
      {"far right and up stops at (90, 88)", 0, {500, -500}, {90, 88}},
      {"a small move is exact", 0, {10, -4}, left + QPointF(5, 2)},
  };
  for (const Case& c : cases) {
    Bound bound;
    bound.record = eyes;
    EyeHandles handles(artwork, kSide, bound.binding());
    handles.dragChanged(c.eye, c.translation);
    ASSERT_TRUE(bound.record.eyePositions) << c.name;
    EXPECT_EQ(bound.record.eyePositions->at(c.eye), c.stored) << c.name;
    // Only the dragged eye is stored; the other must not be written along with it.
    EXPECT_EQ(bound.record.eyePositions->size(), 1u) << c.name;
  }

  // The drag keeps its origin while the host lays the eyes out anew, and writes every change.
  Bound bound;
  bound.record = eyes;
  EyeHandles handles(artwork, kSide, bound.binding());
  handles.dragChanged(1, {20, 0});
  DressUp moved = bound.record;
  handles.setArtwork(DressUpArtwork(moved, "com.example", testing::plainIcon()));
  handles.dragChanged(1, {20, 0});
  // The same total translation has to give the same place. Measured from the new layout it would
  // land 20 units away and not 10.
  EXPECT_EQ(bound.record.eyePositions->at(1), artwork.eyeCenter(1) + QPointF(10, 0));
  // The second call stores an equal position and still counts as a write.
  EXPECT_EQ(bound.writes, 2);
  handles.dragEnded();
  EXPECT_FALSE(handles.origin());
  handles.dragChanged(1, {20, 0});
  // The new drag starts from the centre that setArtwork laid out at +10, and adds another 10.
  EXPECT_EQ(bound.record.eyePositions->at(1), artwork.eyeCenter(1) + QPointF(20, 0))
      << "a new drag starts where the eye is";

  EXPECT_EQ(handles.dot(0)->accessibleName(), "Left eye position");
  EXPECT_EQ(handles.dot(1)->accessibleName(), "Right eye position");
  EXPECT_EQ(handles.dot(0)->size(), QSize(18, 18));
}

TEST(DecorationHandles, ScreenshotOfTheHandlesOverTheDecoratedIcon) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  Bound bound;
  bound.record.lights = true;
  bound.record.eyes = true;
  const DressUpArtwork artwork(bound.record, "com.example", testing::plainIcon(Qt::darkCyan, 200));
  QLabel preview;
  preview.setPixmap(QPixmap::fromImage(artwork.still(testing::plainIcon(Qt::darkCyan, 200))));
  preview.setFixedSize(static_cast<int>(kSide), static_cast<int>(kSide));
  // Both handle views are declared after their parent, so they are destroyed before it and the
  // label never tries to delete objects on the stack.
  WireHandles wire(artwork.cord()->wirePoints(), kSide, bound.binding(), &preview);
  EyeHandles eyes(artwork, kSide, bound.binding(), &preview);
  wire.dragChanged(artwork.cord()->wirePoints().front().id, {0, 0});  // one dot shown as dragged
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  // Gives the window time to paint before the screen is captured.
  QTest::qWait(50);
  const QImage shot =
      testing::keepScreenshot(QRect(preview.mapToGlobal(QPoint(0, 0)), preview.size()), "decoration-handles");
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
}  // namespace kd
