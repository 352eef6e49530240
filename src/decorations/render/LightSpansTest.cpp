/*
 * Exercises the wire builder through the LightWire it produces. Cases that need only a slack value
 * go through oneSpan(), while the bulb and exposure cases set up a builder directly. Expected
 * points come from a cubic evaluated here, and most tests run a table of named cases whose name is
 * printed when a check fails.
 */
#include "decorations/render/LightSpans.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

constexpr double eps = 1e-9;

void expectNear(QPointF actual, QPointF expected, const std::string& what, double tolerance = eps) {
  EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
  EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// Relies on the path element's implicit conversion to a point. In a path made of one cubic,
// element 0 is the start, 1 and 2 are the controls and 3 is the end.
QPointF element(const QPainterPath& path, int i) { return path.elementAt(i); }

// The builder's own cubic has internal linkage and can't be called from here, so the formula is
// repeated.
QPointF cubicAt(QPointF s, QPointF c1, QPointF c2, QPointF e, double t) {
  const double u = 1 - t;
  return u * u * u * s + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e;
}

LightWire oneSpan(const DressUp& settings, double slack, QPointF start, QPointF c1, QPointF c2, QPointF end,
                  bool behind = false, bool adjustable = true) {
  // Setup fields not named here keep their defaults, so bulbs start at 5 with a step of 10 and
  // every point counts as exposed.
  LightSpanBuilder builder(settings, {.slack = slack}, start);
  builder.curve(c1, c2, end, behind, adjustable);
  return builder.take();
}

// Slack 0.5 is the neutral value: the sag factor 2 * 0.5 - 1 is zero, so adjustable controls must
// come out unchanged.
TEST(LightSpans, AnUneditedSpanAtHalfSlackIsTheDesignCubicWithItsHandles) {
  const QPointF s(10, 50), c1(30, 70), c2(70, 70), e(90, 50);
  const LightWire wire = oneSpan(DressUp{}, 0.5, s, c1, c2, e);
  const QPainterPath& path = wire.spans.at(0).path;
  ASSERT_EQ(path.elementCount(), 4);
  expectNear(element(path, 1), c1, "c1");
  expectNear(element(path, 2), c2, "c2");
  expectNear(element(path, 3), e, "end");
  ASSERT_EQ(wire.points.size(), 3u);
  expectNear(wire.points.at(0), s, "start handle");
  expectNear(wire.points.at(1), cubicAt(s, c1, c2, e, 0.5), "middle handle");
  expectNear(wire.points.at(2), e, "end handle");
}

// The sloping chord climbs from 50 to 80, so its heights at one and two thirds are 60 and 70. At
// slack 1 the sag is 0.32 of the width, held between 12 and 28: width 20 gives 6.4, raised to 12,
// and width 100 gives 32, cut to 28. In the last case 15 - 25.6 is negative, so the floor of 8
// applies.
TEST(LightSpans, SlackMovesAdjustableControlsBetweenTheChordAndTheSag) {
  struct Case {
    const char* name;
    double slack;
    QPointF end;      // from (10, 50)
    double c1y, c2y;  // design heights 60 and 15
    double expected1, expected2;
  } cases[] = {
      {"taut: on the chord", 0, {90, 50}, 60, 60, 50, 50},
      {"taut on a sloping chord", 0, {90, 80}, 60, 60, 60, 70},
      {"quarter slack: half way to the design", 0.25, {90, 50}, 60, 60, 55, 55},
      {"slack 1: sag 0.32 of 80", 1, {90, 50}, 60, 60, 60 - 25.6, 60 - 25.6},
      {"slack 1: narrow span sags at least 12", 1, {30, 50}, 60, 60, 48, 48},
      {"slack 1: wide span sags at most 28", 1, {110, 50}, 60, 60, 32, 32},
      {"never below 8", 1, {90, 50}, 15, 60, 8, 60 - 25.6},
  };
  for (const Case& c : cases) {
    const LightWire wire =
        oneSpan(DressUp{}, c.slack, {10, 50}, {30, c.c1y}, {60, c.c2y}, c.end, false, /*adjustable=*/true);
    const QPainterPath& path = wire.spans.at(0).path;
    EXPECT_NEAR(element(path, 1).y(), c.expected1, 1e-9) << c.name;
    EXPECT_NEAR(element(path, 2).y(), c.expected2, 1e-9) << c.name;
    // Slack changes heights only.
    EXPECT_EQ(element(path, 1).x(), 30) << c.name;
  }
  // A span that is not adjustable keeps its design whatever the slack.
  const LightWire fixed = oneSpan(DressUp{}, 0, {10, 50}, {30, 60}, {70, 60}, {90, 50}, false, false);
  EXPECT_EQ(element(fixed.spans[0].path, 1).y(), 60);
}

// The first case pins the strict comparison: from (0, 50) to (6, 58) the chord is exactly 10,
// which is not enough for handles.
TEST(LightSpans, HandlesOnlyOnFrontSpansLongerThan10) {
  struct Case {
    const char* name;
    QPointF end;  // from (0, 50)
    bool behind;
    bool handles;
  } cases[] = {{"front, chord 10", {6, 58}, false, false},
               {"front, chord 10.5", {10.5, 50}, false, true},
               {"behind, long", {80, 50}, true, false}};
  for (const Case& c : cases) {
    const LightWire wire = oneSpan(DressUp{}, 0.5, {0, 50}, {1, 50}, {2, 50}, c.end, c.behind, false);
    EXPECT_EQ(wire.points.size(), c.handles ? 3u : 0u) << c.name;
  }
}

TEST(LightSpans, DraggingTheMiddleHandleMovesTheCurvesMiddleByTheSameVector) {
  const QPointF v(3.25, -7.5);
  DressUp dragged;
  // Id 1 is the middle handle of span 0. Ids 0 and 2, its ends, have no entry and so count as
  // undragged.
  dragged.wireOffsets = std::map<int, QPointF>{{1, v}};
  const QPointF s(10, 50), c1(30, 70), c2(70, 70), e(90, 50);
  const QPointF before = oneSpan(DressUp{}, 0.5, s, c1, c2, e).points.at(1);
  const LightWire after = oneSpan(dragged, 0.5, s, c1, c2, e);
  expectNear(after.points.at(1), before + v, "middle", 1e-12);
  // The ends stay where they were.
  expectNear(after.points.at(0), s, "start");
  expectNear(after.points.at(2), e, "end");
}

// A knot's target is its initial offset plus its drag. When that sum is exactly zero the span
// stays a single cubic of four path elements; otherwise it becomes a polyline through the samples.
TEST(LightSpans, KnotsBendTheSpanThroughTheirTargets) {
  const QPointF s(10, 50), c1(30, 70), c2(70, 70), e(90, 50);
  struct Case {
    const char* name;
    std::optional<QPointF> initial;
    QPointF drag;
    bool polyline;
  } cases[] = {{"zero target", std::nullopt, {}, false},
               {"initial offset cancelled by the drag", QPointF(0, 2), QPointF(0, -2), false},
               {"dragged", std::nullopt, {0, 6}, true}};
  for (const Case& c : cases) {
    DressUp d;
    d.insertedPoints =
        std::vector<WireKnot>{{.id = -1, .span = 0, .t = 0.3, .lower = 0, .upper = 0.5, .initialOffset = c.initial}};
    d.wireOffsets = std::map<int, QPointF>{{-1, c.drag}};
    const LightWire wire = oneSpan(d, 0.5, s, c1, c2, e);
    const QPainterPath& path = wire.spans.at(0).path;
    ASSERT_EQ(wire.spanBends.at(0).size(), 1u) << c.name;
    // 0.3 is no multiple of 1/64, so it adds one sample to the 64.
    EXPECT_EQ(path.elementCount(), c.polyline ? 1 + 65 : 4) << c.name;
    const QPointF target = c.initial.value_or(QPointF()) + c.drag;
    expectNear(wire.points.at(-1), cubicAt(s, c1, c2, e, 0.3) + target, c.name);
    if (c.polyline) {
      bool through = false;
      // The knot's own t is among the samples, so one vertex of the polyline must fall on the knot
      // itself and not merely near it.
      for (int i = 0; i < path.elementCount(); ++i) {
        through |= QLineF(element(path, i), wire.points.at(-1)).length() < 1e-9;
      }
      EXPECT_TRUE(through) << c.name;
    }
  }
  // A second knot beside the first leaves the first in place.
  DressUp two;
  // The second knot lies inside the first one's range, so its delta must allow for the bend
  // already there. Its own range starts at 0.3, where it must add nothing if the first knot is to
  // stay on target.
  two.insertedPoints = std::vector<WireKnot>{{.id = -1, .span = 0, .t = 0.3, .lower = 0, .upper = 0.5},
                                             {.id = -2, .span = 0, .t = 0.4, .lower = 0.3, .upper = 0.5}};
  two.wireOffsets = std::map<int, QPointF>{{-1, {0, 6}}, {-2, {0, -4}}};
  const LightWire wire = oneSpan(two, 0.5, s, c1, c2, e);
  expectNear(wire.points.at(-1), cubicAt(s, c1, c2, e, 0.3) + QPointF(0, 6), "first knot");
  expectNear(wire.points.at(-2), cubicAt(s, c1, c2, e, 0.4) + QPointF(0, -4), "second knot");
  // A knot naming another span is not used.
  DressUp elsewhere;
  elsewhere.insertedPoints = std::vector<WireKnot>{{.id = -1, .span = 2, .t = 0.3, .lower = 0, .upper = 1}};
  // Span 0 still gets an entry in spanBends, only an empty one, so at(0) does not throw.
  EXPECT_TRUE(oneSpan(elsewhere, 0.5, s, c1, c2, e).spanBends.at(0).empty());
}

TEST(LightSpans, BulbsHangAtTheStepButNeverTwoInOneSampleStep) {
  struct Case {
    const char* name;
    double first, step;
    std::size_t lamps;
  } cases[] = {{"step 10 along 80 units from 5: at 5, 15, … 75", 5, 10, 8},
               {"a step shorter than a sample step", 0, 0.01, 64}};
  for (const Case& c : cases) {
    LightSpanBuilder builder(DressUp{}, {.bulbStep = c.step, .firstBulb = c.first, .firstIndex = 3}, {10, 50});
    builder.curve({30, 50}, {60, 50}, {90, 50}, false, false);
    const LightWire& wire = builder.wire();
    ASSERT_EQ(wire.lamps.size(), c.lamps) << c.name;
    EXPECT_EQ(wire.lamps.front().index, 3) << c.name;
    // Indices run on without gaps from firstIndex: 8 lamps starting at 3 end at 10.
    EXPECT_EQ(wire.lamps.back().index, 3 + static_cast<int>(c.lamps) - 1) << c.name;
  }
  LightSpanBuilder builder(DressUp{}, {.bulbStep = 10, .firstBulb = 5}, {10, 50});
  builder.curve({30, 50}, {60, 50}, {90, 50}, false, false);
  EXPECT_NEAR(builder.wire().lamps[0].position.x(), 15, 1e-6);
  EXPECT_NEAR(builder.wire().lamps[1].position.x(), 25, 1e-6);
  for (const Lamp& lamp : builder.wire().lamps) EXPECT_LE(std::abs(lamp.angle), 0.95);
}

TEST(LightSpans, BehindTheIconOnlyExposedPiecesAndBulbsCount) {
  // Exposed left of x = 50.
  LightSpanBuilder builder(
      DressUp{}, {.bulbStep = 10, .firstBulb = 5, .isExposed = [](QPointF p) { return p.x() < 50; }}, {10, 50});
  builder.curve({30, 50}, {60, 50}, {90, 50}, /*behind=*/true, false);
  const LightWire& wire = builder.wire();
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(wire.visibleWire.empty());
  for (const WireSegment& segment : wire.visibleWire) EXPECT_LT((segment.start.x() + segment.end.x()) / 2, 50);
  // Hidden bulbs are still recorded as lamps, so all 8 are present; only their hit boxes are
  // dropped.
  EXPECT_EQ(wire.lamps.size(), 8u);
  for (const Lamp& lamp : wire.lamps) EXPECT_TRUE(lamp.behind);
  ASSERT_FALSE(wire.bulbHits.empty());
  EXPECT_LT(wire.bulbHits.size(), wire.lamps.size());
  for (const QRectF& hit : wire.bulbHits) EXPECT_LT(hit.center().x(), 50);
  // An exposed bulb's centre lies left of 50 and its hit box reaches 4 further, so the box must
  // end before 54.
  EXPECT_LE(wire.selectionBox.right(), 50 + 4.1);
}

}  // namespace
}  // namespace kd
