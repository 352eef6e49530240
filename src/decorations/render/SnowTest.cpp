/*
 * Checks the geometry of the snow cap and the globe's bank through their accessors, and their
 * painting by reading single pixels. The last test paints the globe and the string lights on
 * several kinds of device and expects the same picture from each. Expected numbers come from the
 * formulas in the snow code, so changing a constant there means changing them here.
 */
#include "decorations/render/Snow.h"

#include "decorations/render/LightCord.h"
#include "decorations/render/UnitTestCanvas.h"

#include <gtest/gtest.h>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kd {
namespace {

using namespace kd::testing;

TEST(SnowCap, RunsFollowTheTopEdgeAndSplitAtStepsAndGaps) {
  // A notch: columns 40…59 stand 6 pixels lower than their neighbours; a step of 5 does not split.
  QImage notched = baseWith({0, 10, 100, 90});
  // Clearing rows 10…15 lowers the edge from 90 to 84 in these columns. The difference of 6 is
  // over the limit of 5 at both sides of the notch, which gives runs of 40, 20 and 40.
  for (int x = 40; x < 60; ++x) {
    for (int y = 10; y < 16; ++y) notched.setPixel(x, y, 0);
  }
  QImage stepOf5 = baseWith({0, 10, 100, 90});
  // One row fewer is cleared, so the edge drops to 85, a difference of exactly 5, and the run
  // stays whole.
  for (int x = 40; x < 60; ++x) {
    for (int y = 10; y < 15; ++y) stepOf5.setPixel(x, y, 0);
  }
  QImage gap = opaqueBase();
  for (int x = 30; x < 40; ++x) {
    for (int y = 0; y < 100; ++y) gap.setPixel(x, y, 0);
  }
  struct Case {
    const char* name;
    QImage base;
    std::vector<std::size_t> runs;
  } cases[] = {
      {"opaque", opaqueBase(), {100}},        {"centred square", centredSquareBase(), {40}},
      {"notched top", notched, {40, 20, 40}}, {"step of exactly 5", stepOf5, {100}},
      {"transparent columns", gap, {30, 60}},
  };
  for (Case& c : cases) {
    const auto cap = SnowCap::make(c.base);
    ASSERT_TRUE(cap) << c.name;
    std::vector<std::size_t> sizes;
    for (const auto& run : cap->runs()) sizes.push_back(run.size());
    EXPECT_EQ(sizes, c.runs) << c.name;
  }
  const auto opaque = SnowCap::make(opaqueBase());
  for (const auto& grain : opaque->runs()[0]) {
    // Row 0 would put the edge at 100; it is held at 97, which leaves at most 3 units of depth.
    EXPECT_EQ(grain.edge, 97);
    EXPECT_LE(grain.depth, 3);
  }
  EXPECT_FALSE(SnowCap::make(transparentBase()));
  EXPECT_FALSE(SnowCap::make(QImage()));
}

TEST(SnowCap, ASweepDisturbsNearbyGrainsAndFades) {
  const SnowCap::Grain grain{.x = 50.5, .edge = 90, .depth = 3};
  // The stroke passes right through the grain, at distance 0, so nothing is lost to distance and
  // the results depend on age alone.
  const SnowCap::Sweep across{{40, 90}, {60, 90}, 10};
  struct Case {
    const char* name;
    SnowCap::Sweep sweep;
    double now;
    double lift, cleared;
  } cases[] = {
      {"just started: cleared, nothing thrown yet", across, 10, 0, 1},
      {"older than its life: nothing", across, 12, 0, 0},
      {"17 units away: untouched", {{40, 73}, {60, 73}, 10}, 10.5, 0, 0},
      {"a zero-length stroke acts as a point", {{50.5, 90}, {50.5, 90}, 10}, 10, 0, 1},
  };
  // At 12 the stroke is 2 seconds old and its age is held at 1. The sine of pi is not exactly 0 in
  // floating point, hence the tolerance.
  for (const Case& c : cases) {
    const auto d = c.sweep.displacement(grain, c.now);
    EXPECT_NEAR(d.lift, c.lift, 1e-9) << c.name;
    EXPECT_NEAR(d.cleared, c.cleared, 1e-9) << c.name;
  }
  // Half the life gives age 0.5: the pulse is at its peak of 1 and `cleared` is 1 − 0.25 = 0.75.
  const auto mid = across.displacement(grain, 10 + SnowCap::Sweep::lifetime / 2);
  EXPECT_NEAR(mid.lift, 6 + 3 * std::sin(50.5), 1e-9);
  EXPECT_NEAR(mid.cleared, 0.75, 1e-9);
}

TEST(SnowCap, PaintsAlongTheEdgeAndASweepClearsIt) {
  const auto cap = SnowCap::make(centredSquareBase());
  ASSERT_TRUE(cap);
  UnitCanvas still;
  cap->draw(still.painter, {}, 0);
  // Height 71 reads pixel row 29, which covers heights 70 to 71, just above the square. Reading
  // ends the painting, so `draw` has to come first.
  EXPECT_GT(still.alphaAt(50, 71), 200);  // on the snow above the top edge at 70
  EXPECT_EQ(still.alphaAt(20, 71), 0);    // beside the square
  UnitCanvas swept;
  // The stroke starts at the very time of drawing and runs along the whole edge, so the snow is
  // fully cleared and its outline has collapsed onto the edge.
  cap->draw(swept.painter, {{{30, 70}, {70, 70}, 5}}, 5);
  EXPECT_LT(swept.alphaAt(50, 71.5), 60);
}

TEST(SnowGlobe, TheBankLiesAlongTheBottomWith62SeededFlakes) {
  const auto globe = SnowGlobe::make(opaqueBase(), "com.example.globe");
  ASSERT_TRUE(globe);
  ASSERT_EQ(globe->flakes().size(), 62u);
  for (const auto& flake : globe->flakes()) {
    // Roots sit at column centres, so taking off 0.5 gives back the column number that the wave
    // was computed from.
    EXPECT_NEAR(flake.root.y(), 3 + 1.8 * std::sin(0.12 * (flake.root.x() - 0.5)), 1e-9);
    EXPECT_TRUE(flake.size >= 0.55 && flake.size <= 1.65 && flake.delay >= 0 && flake.delay <= 0.16);
  }
  const auto again = SnowGlobe::make(opaqueBase(), "com.example.globe");
  const auto other = SnowGlobe::make(opaqueBase(), "com.example.other");
  // The same ID must repeat a flake exactly, and another ID must give a different one; a single
  // flake stands for the rest.
  EXPECT_EQ(globe->flakes()[7].root, again->flakes()[7].root);
  EXPECT_NE(globe->flakes()[7].lift, other->flakes()[7].lift);
  EXPECT_FALSE(SnowGlobe::make(transparentBase(), "x"));
}

TEST(SnowGlobe, PaintsOnlyInsideTheSilhouette) {
  const auto globe = SnowGlobe::make(centredSquareBase(), "app");
  ASSERT_TRUE(globe);
  // The flakes rest at 0, are rising at 0.1 and have settled again at 1.
  for (double phase : {0.0, 0.1, 1.0}) {
    UnitCanvas canvas;
    globe->draw(canvas.painter, phase);
    // The lowest solid row is 69, so the surface lies near 102 − 69 = 33 and this point is under
    // it. The bed's outline runs on down to 0, so the next check would also fail if the clip were
    // lost.
    EXPECT_GT(canvas.alphaAt(50, 31.5), 200) << phase;  // on the bank inside the square
    EXPECT_EQ(canvas.alphaAt(50, 29), 0) << phase;      // its shadow below the square is cut
    EXPECT_EQ(canvas.alphaAt(20, 31), 0) << phase;
  }
}

// The globe and the lights read and write the picture's pixels: on any other device they
// paint on a premultiplied copy, and the device ends up as a premultiplied picture would.
TEST(DecorationDevices, TheGlobeAndTheLightsPaintAlikeOnEveryDevice) {
  const QImage base = centredSquareBase();
  const auto globe = SnowGlobe::make(base, "app");
  ASSERT_TRUE(globe);
  DressUp settings;
  settings.lights = true;
  const LightCord cord(settings, "app", base);
  const struct {
    const char* name;
    std::function<void(QPainter&)> paint;
  } decorations[] = {
      {"snow globe", [&](QPainter& painter) { globe->draw(painter, 0.4); }},
      {"string lights", [&](QPainter& painter) { cord.draw(painter, 0.3); }},
  };
  // At 1.2 pixels a unit, the 100 by 100 mask doesn't match the device pixel for pixel.
  constexpr int side = 120;
  // The painter is destroyed on return, which ends painting before the device is read or compared.
  const auto painted = [&](QPaintDevice& device, const std::function<void(QPainter&)>& paint) {
    QPainter painter(&device);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(yUpTransform({100, 100}, {double(side), double(side)}));
    paint(painter);
  };
  // An opaque fill keeps alpha at 255, where premultiplied and plain colours are equal, so the
  // format alone makes no difference to the start.
  const auto startingAs = [](QImage::Format format) {
    QImage image(side, side, format);
    image.fill(QColor(40, 90, 160));
    return image;
  };
  for (const auto& decoration : decorations) {
    QImage expected = startingAs(QImage::Format_ARGB32_Premultiplied);
    painted(expected, decoration.paint);
    // Without this check, a decoration that painted nothing would pass the comparisons below.
    ASSERT_NE(expected, startingAs(QImage::Format_ARGB32_Premultiplied)) << decoration.name;
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_RGBA8888}) {
      SCOPED_TRACE(std::string(decoration.name) + " on format " + std::to_string(format));
      QImage image = startingAs(format);
      painted(image, decoration.paint);
      EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
    // A pixmap is a paint device but not a `QImage`, so it tests the copying path with a different
    // kind of device.
    QPixmap pixmap = QPixmap::fromImage(startingAs(QImage::Format_ARGB32_Premultiplied));
    painted(pixmap, decoration.paint);
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
        << decoration.name << " on a pixmap";
  }
}

}  // namespace
}  // namespace kd
