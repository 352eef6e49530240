/*
 * Runs the geometry functions on inputs with hand-worked results, including sizes and scales they
 * must not use as given. The tables for centerOffset() and panelWindow() hold such values beside
 * normal ones, so the fallback and the main path go through the same check. No test leaves
 * anything behind for another.
 */
#include "dock/geometry/DockArtworkGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd::dock {
namespace {

// The first two rows cover both sides of the clamp: 10 points of extra width give 5 + 1 = 6, and a
// tile narrower than high gives 1. NaN is only an input here and never part of an expected offset,
// where it could not compare equal.
TEST(DockArtworkGeometry, OffsetsTheCentreOnlyOnVersion26) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    QSizeF size;
    DockEdge edge;
    int major;
    QSizeF offset;
  } cases[] = {
      {{60, 50}, DockEdge::right, 26, {6, 0}},   {{50, 60}, DockEdge::right, 26, {1, 0}},
      {{60, 50}, DockEdge::bottom, 26, {0, -5}}, {{60, 50}, DockEdge::left, 26, {-5, 0}},
      {{60, 50}, DockEdge::right, 25, {0, 0}},   {{60, 0}, DockEdge::bottom, 26, {0, 0}},
      {{-60, 50}, DockEdge::left, 26, {0, 0}},   {{nan, 50}, DockEdge::right, 26, {0, 0}},
      {{60, 50}, DockEdge::bottom, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centerOffset(c.size, c.edge, c.major), c.offset)
        << c.size.width() << "×" << c.size.height() << " edge " << static_cast<int>(c.edge) << " on " << c.major;
  }
}

// At 1.5 the 100-point artwork keeps its centre (750, 60) and grows to 150, so its origin falls to
// (675, −15); a negative origin is kept, not clipped. Scales 0, −2 and NaN count as 1, and an
// empty artwork stays empty.
TEST(DockArtworkGeometry, APanelsWindowIsItsArtworkWithTheFinishsOverflow) {
  const struct {
    QRectF artwork;
    double canvasScale;
    QRectF window;
  } cases[] = {
      {{700, 10, 46, 46}, 1, {700, 10, 46, 46}},
      {{11.5, 24.25, 62, 62}, 1, {11, 24, 63, 63}},  // out to whole points
      {{700, 10, 100, 100}, 1.5, {675, -15, 150, 150}},
      {{700, 10, 46, 46}, 0, {700, 10, 46, 46}},
      {{700, 10, 46, 46}, -2, {700, 10, 46, 46}},
      {{700, 10, 46, 46}, std::numeric_limits<double>::quiet_NaN(), {700, 10, 46, 46}},
      {{700, 10, 0, 0}, 1, {700, 10, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(panelWindow(c.artwork, c.canvasScale), c.window) << c.canvasScale;
}

TEST(DockArtworkGeometry, TheSquareOverATileIs94PercentOfItsShorterSideOnTheDock) {
  // A 64 × 70 tile 10 points above the bottom of a 900-point-high primary screen.
  const QRectF tile(100, 820, 64, 70);
  // With y up the tile spans 10 to 80 with its middle at 45, so the square's lower edge is 45 −
  // 30.08 = 14.92.
  EXPECT_EQ(tileSquare(tile, 900, true), QRectF(100 + 1.92, 900 - 820 - (70 + 60.16) / 2, 60.16, 60.16));
  EXPECT_EQ(tileSquare(tile, 900, false), QRectF(100, 900 - 820 - 67, 64, 64));
}

TEST(DockArtworkGeometry, ArtworkLandsOnThePixelGrid) {
  // 0.94 × 64 + 1 = 61.16 points at scale 2: 122.32 pixels, so 61 points.
  const QRectF frame = artworkFrame({200.25, 100}, 64, 2, true);
  EXPECT_EQ(frame.size(), QSizeF(61, 61));
  EXPECT_EQ(frame.topLeft(), QPointF(169.5, 69.5));  // 169.67 and 69.42 to the nearest half point
  // Without padding the side stays 64, and the origin is 200 − 32 and 100 − 32.
  EXPECT_EQ(artworkFrame({200, 100}, 64, 1, false), QRectF(168, 68, 64, 64));

  const struct {
    double value, scale, aligned;
  } cases[] = {{1.25, 2, 1.5}, {-1.25, 2, -1.5}, {0.5, 1, 1}, {-0.5, 1, -1}, {2.4, 1, 2}, {-2.6, 1, -3}};
  for (const auto& c : cases) EXPECT_EQ(alignToPixels(c.value, c.scale), c.aligned) << c.value << " at " << c.scale;
}

TEST(DockArtworkGeometry, TheEdgeFollowsTheTilesSideOfTheScreen) {
  const QRectF screen(0, 0, 1440, 900);
  EXPECT_EQ(dockEdge({700, 30}, screen, true), DockEdge::bottom);
  EXPECT_EQ(dockEdge({30, 450}, screen, false), DockEdge::left);
  // The middle is at x = 720, so 1410 falls on the right.
  EXPECT_EQ(dockEdge({1410, 450}, screen, false), DockEdge::right);
}

}  // namespace
}  // namespace kd::dock
