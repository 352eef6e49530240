/*
 * Checks the light cord from layout to pixels: where the wire runs, which side it hangs on, how
 * handles are added and removed, what the hit tests find, and what is painted. Layout tests
 * recompute the random values on their own and compare them with the spans and points of the built
 * wire. Painting tests draw on a canvas, end its painter and then read pixels, converting between
 * pixel rows counted down and unit space counted up. The icon is opaque, transparent, half filled
 * or a centred square, depending on how much of the wire behind should show.
 */
#include "decorations/render/LightCord.h"

#include "decorations/render/Silhouette.h"
#include "decorations/render/UnitTestCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace kd {
namespace {

using namespace kd::testing;

// The layout's random values q1 … q15, computed here as the layout must: the app's FNV-1a
// seed mixed with the re-hang counter, stepped by the 32-bit LCG, divided by 2³² − 1.
std::array<double, 16> randomValues(const char* bundleID, std::uint32_t hanging) {
  std::uint32_t h = 2166136261u;
  // The cast to an unsigned byte keeps characters above 127 from being sign-extended before they
  // are mixed in.
  for (const char* c = bundleID; *c; ++c) h = (h ^ static_cast<std::uint8_t>(*c)) * 16777619u;
  std::uint32_t s = (hanging * 2654435761u) ^ h;
  std::array<double, 16> q{};
  for (std::size_t n = 1; n < q.size(); ++n) {
    // Relies on unsigned arithmetic wrapping at 32 bits. q[0] is left at zero so that the indices
    // match those in the layout.
    s = s * 1664525u + 1013904223u;
    q[n] = s / 4294967295.0;
  }
  return q;
}

// Settings with the lights on; a drape left out is laid out as the single one, and a side left out
// as automatic.
DressUp lights(std::optional<LightDrape> drape = std::nullopt, std::optional<HangingSide> side = std::nullopt) {
  DressUp d;
  d.lights = true;
  d.drape = drape;
  d.hangingSide = side;
  return d;
}

TEST(LightCord, TheSingleWrapOnAnOpaqueSquareHangsFromItsRandomValues) {
  const char* id = "com.example.Lights";
  const std::array<double, 16> q = randomValues(id, 0);
  const LightCord cord(lights(LightDrape::single, HangingSide::left), id, opaqueBase());
  ASSERT_FALSE(cord.mirrored());
  // The same formulas as in the layout, so a change to the single design there has to be made here
  // too.
  const double cy = 17 + 30 * q[2], a = 57 + 20 * q[4];
  // The start sits on the cap of 98 (top is 99.5 everywhere), the first wrap at H = 98.
  const QPointF start = cord.wire().spans.at(0).path.elementAt(0);
  EXPECT_NEAR(start.x(), cy - 3, 1e-9);
  // Can be compared exactly: 99.5 + 2 is over the limit, so the value is the cap itself and not a
  // computed sum.
  EXPECT_EQ(start.y(), 98);
  // Spans are numbered in steps of two, so the second curve is span 2 and its end is point 4, the
  // first wrap on the right edge.
  EXPECT_NEAR(cord.wire().points.at(4).x(), 98, 1e-9);
  EXPECT_NEAR(cord.wire().points.at(4).y(), a, 1e-9);
  EXPECT_EQ(cord.centerX(), 50);
  EXPECT_NEAR(cord.phase(), 9 * q[11], 1e-9);
  // Nothing behind an opaque square shows: every visible piece is on a front span (0, 2, 8).
  for (const WireSegment& segment : cord.wire().visibleWire)
    EXPECT_TRUE(segment.span == 0 || segment.span == 2 || segment.span == 8);
  const LightCord mirrored(lights(LightDrape::single, HangingSide::right), id, opaqueBase());
  // Mirroring replaces x by 100 − x, which takes the wrap at 98 to 2.
  EXPECT_NEAR(QPointF(mirrored.wire().spans.at(0).path.elementAt(0)).x(), 100 - (cy - 3), 1e-9);
  EXPECT_NEAR(mirrored.wire().points.at(4).x(), 2, 1e-9);
}

TEST(LightCord, ATransparentImageShowsTheWholeWireInsideTheSquare) {
  const LightCord cord(lights(), "app", transparentBase());
  EXPECT_EQ(cord.centerX(), 50);
  // Spans 4 and 6 are two of the curves behind; they can be visible here because no part of the
  // icon covers them.
  bool behindSeen = false;
  for (const WireSegment& segment : cord.wire().visibleWire) behindSeen |= segment.span == 4 || segment.span == 6;
  EXPECT_TRUE(behindSeen);
  for (const Lamp& lamp : cord.wire().lamps) {
    // The hit box of a bulb at normal size is centred 4 units along it from the wire.
    const QPointF centre = lamp.position + 4 * QPointF(std::sin(lamp.angle), -std::cos(lamp.angle));
    const bool inside = centre.x() >= 0 && centre.x() < 100 && centre.y() >= 0 && centre.y() < 100;
    // A bulb whose middle lies outside the square isn't required to have a hit box.
    if (!inside) continue;
    EXPECT_TRUE(std::any_of(cord.wire().bulbHits.begin(), cord.wire().bulbHits.end(),
                            [&](const QRectF& r) { return QLineF(r.center(), centre).length() < 1e-9; }));
  }
}

TEST(LightCord, MirroringFollowsTheSideAndTheDrape) {
  const char* id = "com.example.Side";
  // Worked out apart from the cord, so the automatic cases compare with the expected draw and not
  // with the cord's own answer.
  const bool randomSide = randomValues(id, 0)[1] < 0.5;
  struct Case {
    std::optional<HangingSide> side;
    std::optional<LightDrape> drape;
    bool mirrored;
  } cases[] = {
      {HangingSide::left, LightDrape::corner, true},
      {HangingSide::left, LightDrape::single, false},
      {HangingSide::left, std::nullopt, false},
      {HangingSide::right, LightDrape::corner, false},
      {HangingSide::right, std::nullopt, true},
      {HangingSide::right, LightDrape::edges, true},
      {HangingSide::automatic, LightDrape::edges, false},
      {std::nullopt, LightDrape::edges, false},
      {HangingSide::automatic, std::nullopt, randomSide},
      {std::nullopt, LightDrape::double_, randomSide},
      {HangingSide::automatic, LightDrape::corner, randomSide},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LightCord(lights(c.drape, c.side), id, opaqueBase()).mirrored(), c.mirrored)
        << static_cast<int>(c.side.value_or(HangingSide::automatic)) << " "
        << static_cast<int>(c.drape.value_or(LightDrape::single));
  }
  // The studio wrap ignores the chosen side: the same settings without it are mirrored.
  EXPECT_FALSE(LightCord(lights(LightDrape::single, HangingSide::right), id, opaqueBase(), true).mirrored());
}

TEST(LightCord, TheSameAppGetsTheSameWireAndAnotherAppOrHangingAnother) {
  // Returns the lamp positions by value, as the cord they come from ends with the call.
  const auto lamps = [](const DressUp& d, const char* id) {
    std::vector<QPointF> out;
    const LightCord cord(d, id, centredSquareBase());
    for (const Lamp& lamp : cord.wire().lamps) out.push_back(lamp.position);
    return out;
  };
  for (const LightDrape drape : {LightDrape::edges, LightDrape::single, LightDrape::double_, LightDrape::corner}) {
    // The side is fixed, so a difference between two apps has to come from the layout and can't be
    // a mere flip.
    const DressUp d = lights(drape, HangingSide::left);
    DressUp rehung = d;
    rehung.hanging = 1;
    EXPECT_EQ(lamps(d, "com.example.A"), lamps(d, "com.example.A"));
    EXPECT_NE(lamps(d, "com.example.A"), lamps(d, "com.example.B"));
    EXPECT_NE(lamps(d, "com.example.A"), lamps(rehung, "com.example.A"));
  }
}

TEST(LightCord, RemovedPointsLeaveTheListButNotTheShape) {
  DressUp d = lights();
  const LightCord plain(d, "app", centredSquareBase());
  // Guards the call to `front` on the next line.
  ASSERT_FALSE(plain.wirePoints().empty());
  const int id = plain.wirePoints().front().id;
  d.removedPoints = std::set<int>{id};
  const LightCord removed(d, "app", centredSquareBase());
  EXPECT_EQ(removed.wirePoints().size(), plain.wirePoints().size() - 1);
  for (const auto& p : removed.wirePoints()) EXPECT_NE(p.id, id);
  // The studio of handles is separate from the curve: hiding one must not straighten or shift the
  // wire.
  EXPECT_EQ(removed.wire().spans.front().path, plain.wire().spans.front().path);
}

TEST(LightCord, NewKnotsTakeFreeStopsAndNumberDownwards) {
  // The studio wrap: span 0 runs in front from (37, 91) to (10, 68) and has a middle handle;
  // span 2 runs behind and has none.
  DressUp d = lights();
  const LightCord cord(d, "app", transparentBase(), true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int span;
    double t;
    // The lower and upper stops expected around the new knot, or nothing where the knot must be
    // refused.
    std::optional<std::array<double, 2>> stretch;
  } cases[] = {{"on the middle handle", 0, 0.5, std::nullopt},
               {"within 0.001 of it", 0, 0.5009, std::nullopt},
               {"beside it", 0, 0.3, std::array{0.0, 0.5}},
               {"after it", 0, 0.7, std::array{0.5, 1.0}},
               {"behind: no middle stop", 2, 0.5, std::array{0.0, 1.0}},
               {"outside the span", 0, 1.2, std::nullopt},
               {"on the start", 0, 0.0005, std::nullopt},
               {"not a number", 0, nan, std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<WireKnot> knot = cord.newKnot(c.span, c.t, d);
    ASSERT_EQ(knot.has_value(), c.stretch.has_value()) << c.name;
    // The assertion above has already matched a refusal with the expected one, so there is nothing
    // more to compare.
    if (!knot) continue;
    EXPECT_EQ(knot->id, -1) << c.name;
    EXPECT_EQ(knot->span, c.span) << c.name;
    EXPECT_EQ(knot->lower, (*c.stretch)[0]) << c.name;
    EXPECT_EQ(knot->upper, (*c.stretch)[1]) << c.name;
    EXPECT_EQ(knot->initialOffset, QPointF()) << c.name;
  }
  // The first knot is −1, the next −2; a knot is a stop too, and its bend is the start of
  // the next one's offset, so adding a point leaves the wire as it was.
  const WireKnot first = *cord.newKnot(0, 0.3, d);
  d.insertedPoints = std::vector{first};
  // Lifts the first knot by 5 units, keyed by its id, so that the wire has a bend the second knot
  // must take over.
  d.wireOffsets = std::map<int, QPointF>{{-1, {0, 5}}};
  const LightCord bent(d, "app", transparentBase(), true);
  // Only 0.0005 from the knot at 0.3, so within the 0.001 kept free around each stop.
  EXPECT_FALSE(bent.newKnot(0, 0.3005, d));
  const WireKnot second = *bent.newKnot(0, 0.2, d);
  EXPECT_EQ(second.id, -2);
  EXPECT_EQ(second.lower, 0);
  EXPECT_EQ(second.upper, 0.3);
  // The bend of 5 counts at 0.2 only by the first knot's weight there, and that share is what the
  // new knot starts with.
  EXPECT_NEAR(second.initialOffset->y(), 5 * first.weight(0.2), 1e-12);
  d.insertedPoints->push_back(second);
  const LightCord same(d, "app", transparentBase(), true);
  const QPainterPath& before = bent.wire().spans[0].path;
  const QPainterPath& after = same.wire().spans[0].path;
  // Sampled across the whole span, on both sides of the knots, with a small allowance because the
  // two paths are compared as drawn.
  for (const double t : {0.1, 0.2, 0.25, 0.4, 0.8}) {
    EXPECT_NEAR(QLineF(before.pointAtPercent(t), after.pointAtPercent(t)).length(), 0, 0.05) << t;
  }
  // The first knot's handle must stay put as well, although it now has a neighbour at 0.2 in place
  // of the span's start.
  EXPECT_NEAR(QLineF(same.wire().points.at(-1), bent.wire().points.at(-1)).length(), 0, 1e-9);
}

TEST(LightCord, NearestWireAndHitsFindOnlyTheVisibleWire) {
  const LightCord cord(lights(), "app", centredSquareBase(), true);
  const WireSegment& segment = cord.wire().visibleWire.at(10);
  // A tolerance of zero must still find a point that lies on the wire, which depends on the
  // nearest search accepting equal distances.
  const auto place = cord.nearestWire(segment.start, 0);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->span, segment.span);
  // About 0.014 away from the start of the segment, which is too far for zero and well within 0.1.
  EXPECT_FALSE(cord.nearestWire(segment.start + QPointF(0.01, 0.01), 0));
  EXPECT_TRUE(cord.nearestWire(segment.start + QPointF(0.01, 0.01), 0.1));
  // Span 2 runs behind the square from (10, 68) to (90, 39): its middle is hidden.
  const QPointF hidden = cord.wire().spans.at(1).path.pointAtPercent(0.5);
  // Makes sure that the point really is covered by the square, as the next check would mean little
  // otherwise.
  ASSERT_FALSE(Silhouette(centredSquareBase()).isExposed(hidden));
  const auto near = cord.nearestWire(hidden, 0.5);
  // Another visible span may happen to pass close by, so only an answer on span 2 is wrong.
  EXPECT_TRUE(!near || near->span != 2);
  EXPECT_FALSE(cord.hitsDecoration({std::numeric_limits<double>::quiet_NaN(), 50}, 100));
  const QRectF bulb = cord.wire().bulbHits.at(0);
  EXPECT_TRUE(cord.hitsDecoration(bulb.center(), 0));
  // Half a unit outside the box's corner on both axes; growing the box by 0.6 takes it in.
  EXPECT_TRUE(cord.hitsDecoration(bulb.topLeft() - QPointF(0.5, 0.5), 0.6));
}

TEST(LightCord, BulbsAreLitWhenStillOrSteadyAndBlinkInAlternateHalves) {
  DressUp d = lights();
  struct Case {
    std::optional<LightPattern> pattern;
    double time;
    bool allFull;
  } cases[] = {{LightPattern::twinkle, 0, true},
               {std::nullopt, 0, true},
               {LightPattern::steady, 5.3, true},
               {LightPattern::blink, -1, true},
               {LightPattern::twinkle, 5.3, false}};
  for (const Case& c : cases) {
    d.lightPattern = c.pattern;
    const LightCord cord(d, "app", transparentBase());
    bool full = true;
    // One dimmed bulb among the eight is enough to clear the flag, so twinkle passes by not having
    // all of them full.
    for (int i = 0; i < 8; ++i) full &= cord.intensity(i, c.time) == 1;
    EXPECT_EQ(full, c.allFull) << c.time;
  }
  d.lightPattern = LightPattern::blink;
  const LightCord cord(d, "app", transparentBase());
  for (const double t : {0.1, 3.0, 100.0}) {
    for (int i = 0; i < 6; ++i) {
      // A shift of 0.72 moves the blink on by one whole step, which flips the parity and so swaps
      // lit and dark whatever the phase.
      const double now = cord.intensity(i, t), later = cord.intensity(i, t + 0.72);
      EXPECT_TRUE((now == 1 && later == 0) || (now == 0 && later == 1)) << t << " " << i;
      // Neighbouring indices differ in parity at any one moment, so they are never lit together.
      EXPECT_NE(now, cord.intensity(i + 1, t));
    }
  }
}

// Points along the wire and on the bulbs of the spans chosen, to keep tests clear of them.
std::vector<QPointF> wireAndBulbs(const LightCord& cord, bool behindToo) {
  std::vector<QPointF> out;
  for (const LightSpan& span : cord.wire().spans) {
    if (span.behind && !behindToo) continue;
    // Curves are flattened to polygons, giving points close enough together to measure distances
    // from.
    for (const QPolygonF& polygon : span.path.toSubpathPolygons())
      out.insert(out.end(), polygon.begin(), polygon.end());
  }
  for (const Lamp& lamp : cord.wire().lamps) {
    if (lamp.behind && !behindToo) continue;
    // Steps down the bulb from the wire to 8 units at its scale, close to the 8.2 that its sprite
    // reaches.
    for (double along = 0; along <= 8; along += 1)
      out.push_back(lamp.position + along * cord.bulbScale() * QPointF(std::sin(lamp.angle), -std::cos(lamp.angle)));
  }
  return out;
}
double distanceTo(const std::vector<QPointF>& points, QPointF p) {
  // Also the answer for an empty list: far from everything, so no pixel is left out.
  double best = 1e9;
  for (const QPointF& q : points) best = std::min(best, QLineF(p, q).length());
  return best;
}

TEST(LightCord, TheGlowFallsOnlyOnTheIconAndTheBackOnlyBesideIt) {
  // The icon fills the left half; the wire's own strokes and bulbs are left out by distance.
  DressUp d = lights(LightDrape::single, HangingSide::left);
  d.lightPattern = LightPattern::steady;
  const QImage half = baseWith({0, 0, 50, 100});
  const LightCord cord(d, "app", half);
  UnitCanvas canvas(200);
  // Over opaque black any light that falls shows up as colour, and black stays black where none
  // does.
  canvas.image.fill(Qt::black);
  cord.draw(canvas.painter, 0);
  canvas.painter.end();
  int glowOutside = 0, glowInside = 0;
  const std::vector<QPointF> all = wireAndBulbs(cord, true);
  for (int y = 0; y < 200; y += 2) {
    for (int x = 0; x < 200; x += 2) {
      // The middle of the pixel in unit space: at 200 pixels for 100 units, pixel (0, 0) is (0.25,
      // 99.75).
      const QPointF p(x / 2.0 + 0.25, 100 - y / 2.0 - 0.25);
      // Leaves out the strokes, their shadows and the bulbs, so that what remains lit can be put
      // down to the glow.
      if (distanceTo(all, p) < 3.5) continue;
      const bool lit =
          qRed(canvas.image.pixel(x, y)) + qGreen(canvas.image.pixel(x, y)) + qBlue(canvas.image.pixel(x, y)) > 6;
      // The strip from 49 to 51 is counted on neither side, since the mask may blend across the
      // icon's edge there.
      if (p.x() > 51) glowOutside += lit;
      if (p.x() < 49) glowInside += lit;
    }
  }
  EXPECT_EQ(glowOutside, 0);
  EXPECT_GT(glowInside, 20);

  // Over a centred square, what runs behind shows only beside it: inside the square, away
  // from the front wire and the glow, nothing is painted.
  const LightCord square(d, "app", centredSquareBase());
  UnitCanvas clear(200);
  square.draw(clear.painter, 0);
  clear.painter.end();
  // Clear of the front wire, its bulbs and their glow (10.5 units around a point 5 below).
  std::vector<QPointF> front = wireAndBulbs(square, false);
  int inside = 0, checked = 0;
  for (int y = 0; y < 200; y += 2) {
    for (int x = 0; x < 200; x += 2) {
      const QPointF p(x / 2.0 + 0.25, 100 - y / 2.0 - 0.25);
      if (!(p.x() > 31 && p.x() < 69 && p.y() > 31 && p.y() < 69) || distanceTo(front, p) < 16.5) continue;
      ++checked;
      inside += qAlpha(clear.image.pixel(x, y)) > 0;
    }
  }
  // Without this the next check could pass simply because no pixel was far enough from the front
  // wire.
  EXPECT_GT(checked, 0);
  EXPECT_EQ(inside, 0);
  int beside = 0;
  for (const WireSegment& segment : square.wire().visibleWire) {
    // Spans 4 and 6 are the returns behind the icon; their visible pieces must leave paint beside
    // the square.
    if (segment.span != 4 && segment.span != 6) continue;
    const QPointF m = (segment.start + segment.end) / 2;
    beside += qAlpha(clear.image.pixel(int(m.x() * 2), int((100 - m.y()) * 2))) > 0;
  }
  EXPECT_GT(beside, 0);
}

TEST(LightCord, WarmWhiteUsesTheAmberSpritesAndBlinkingBulbsGoDark) {
  // Draws the lights and samples one pixel on each bulb, keeping the lamp's index with its colour.
  // The canvas has 4 pixels to a unit, hence the factors below.
  const auto colourAtBulbs = [](const DressUp& d, double time) {
    const LightCord cord(d, "com.example.Warm", transparentBase());
    UnitCanvas canvas(400);
    canvas.image.fill(Qt::black);
    cord.draw(canvas.painter, time);
    canvas.painter.end();
    std::vector<std::pair<int, QColor>> out;
    for (const Lamp& lamp : cord.wire().lamps) {
      // The lower body of the bulb's glass, 6 units below where it hangs.
      const QPointF c = lamp.position + 6 * cord.bulbScale() * QPointF(std::sin(lamp.angle), -std::cos(lamp.angle));
      // Stays a unit inside the square, so that each sample is a pixel the canvas has.
      if (c.x() < 1 || c.x() > 99 || c.y() < 1 || c.y() > 99) continue;
      out.emplace_back(lamp.index, canvas.image.pixelColor(int(c.x() * 4), int((100 - c.y()) * 4)));
    }
    return out;
  };
  DressUp d = lights();
  d.lightPattern = LightPattern::steady;
  d.palette = LightPalette::warm;
  // Where the wire loops over a bulb its colour is hidden, so a couple may differ.
  const auto warm = colourAtBulbs(d, 0);
  // Amber is told by red well above blue and green above blue as well, which a red or a blue bulb
  // wouldn't both meet.
  const auto amber = std::count_if(warm.begin(), warm.end(), [](const auto& bulb) {
    return bulb.second.red() > bulb.second.blue() + 60 && bulb.second.green() > bulb.second.blue();
  });
  EXPECT_GE(amber, static_cast<long>(warm.size()) - 2);
  // Requires enough samples for the allowance of two to mean something.
  EXPECT_GT(warm.size(), 8u);
  d.palette = LightPalette::colored;
  bool blueSeen = false;
  for (const auto& [index, colour] : colourAtBulbs(d, 0)) {
    if (index % 4 == 3) blueSeen = colour.blue() > colour.red() + 60;
  }
  EXPECT_TRUE(blueSeen);
  // Blinking: a bulb that is on is brighter than when it is off 0.72 s later.
  d.lightPattern = LightPattern::blink;
  const LightCord cord(d, "com.example.Warm", transparentBase());
  const auto on = colourAtBulbs(d, 1.0), later = colourAtBulbs(d, 1.72);
  // The time changes brightness and not layout, so the two lists hold the same bulbs in the same
  // order and can be compared pairwise.
  ASSERT_EQ(on.size(), later.size());
  std::size_t swapped = 0;
  for (std::size_t i = 0; i < on.size(); ++i) {
    const bool lit = cord.intensity(on[i].first, 1.0) == 1;
    // Counts bulbs that behave as `intensity` says: one lit at 1.0 has to be clearly lighter than
    // 0.72 later, and one dark at 1.0 must not be.
    swapped += (on[i].second.lightness() > later[i].second.lightness() + 20) == lit;
  }
  EXPECT_GE(swapped, on.size() - 2);
}

TEST(LightCord, AMissingBulbSpriteLeavesOnlyThoseBulbsOut) {
  // Every bulb lit; the green bulbs (every fourth from index 2) lose their lit sprite, then
  // both of theirs. Their glows and every other bulb and the wire stay as they were.
  DressUp d = lights();
  d.lightPattern = LightPattern::steady;
  const DecorationMaterials& shared = DecorationMaterials::shared();
  // The test takes these sprites away, so they have to be there to begin with.
  ASSERT_TRUE(shared.bulbs[2].off && shared.bulbs[2].on);
  // Paints the same settings with the given materials; the cord lives only within the call, so the
  // materials outlive it as required.
  const auto paint = [&](const DecorationMaterials& materials) {
    const LightCord cord(d, "com.example.Bulbs", opaqueBase(), false, materials);
    UnitCanvas canvas(200);
    canvas.image.fill(Qt::black);
    cord.draw(canvas.painter, 0);
    canvas.painter.end();
    return canvas.image;
  };
  // Used only to read the lamps. The layout doesn't depend on the materials, so its positions hold
  // for the painted cords too.
  const LightCord cord(d, "com.example.Bulbs", opaqueBase());
  std::vector<QPointF> green;
  for (const Lamp& lamp : cord.wire().lamps) {
    // The slot is chosen the same way as in drawing, including for negative indices.
    if (((lamp.index % 4) + 4) % 4 == 2) green.push_back(lamp.position);
  }
  ASSERT_FALSE(green.empty());
  const QImage whole = paint(shared);
  DecorationMaterials unlit = shared;
  unlit.bulbs[2].on.reset();
  // Copied from `unlit`, so it lacks the lit sprite already and loses the unlit one on the next
  // line.
  DecorationMaterials bare = unlit;
  bare.bulbs[2].off.reset();
  for (const DecorationMaterials* materials : {&unlit, &bare}) {
    const QImage missing = paint(*materials);
    int changedNearGreen = 0, changedElsewhere = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (missing.pixel(x, y) == whole.pixel(x, y)) continue;
        // A bulb's sprite reaches under 9 units (at its scale) from where it hangs; its glow
        // reaches further.
        const QPointF p((x + 0.5) / 2, 100 - (y + 0.5) / 2);
        (distanceTo(green, p) < 9 * cord.bulbScale() ? changedNearGreen : changedElsewhere) += 1;
      }
    }
    // Guards against a comparison in which the missing sprite made no difference at all.
    EXPECT_GT(changedNearGreen, 10) << (materials == &bare ? "bare" : "unlit");
    // Must be exactly zero: the glows stay because they are built from the lamps and not from the
    // bulb sprites.
    EXPECT_EQ(changedElsewhere, 0) << (materials == &bare ? "bare" : "unlit");
  }
}

}  // namespace
}  // namespace kd
