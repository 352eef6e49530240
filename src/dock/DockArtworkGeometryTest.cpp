/*
 * Checks the Dock geometry functions against worked numbers: centre offset, strip, tile square,
 * pixel alignment and edge. Where a table is used, one loop compares all its rows, so a new case
 * is a new row. Sizes, points and rectangles compare with Qt's tolerant equality, while the plain
 * doubles from alignToPixels() must match exactly.
 */
#include "dock/DockArtworkGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd::dock {
namespace {

// On the right edge a 60 × 50 tile moves by (60 − 50) / 2 + 1 = 6, while a 50 × 60 one keeps only
// the 1. Versions 25 and 0, and sizes with a zero, negative or NaN side, must give no offset.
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

// The strip runs along the whole screen edge: the artwork at x 1380 gets one that starts at 1440 −
// 192 = 1248, flush with the right side.
TEST(DockArtworkGeometry, StripsAreMultiplesOf32AlongTheDocksEdge) {
  const QRectF screen(0, 0, 1440, 900);
  const struct {
    QRectF artwork;
    bool horizontal;
    double canvasScale;
    QRectF strip;
  } cases[] = {
      {{700, 10, 46, 46}, true, 1, {0, 0, 1440, 160}},   {{700, 10, 150, 150}, true, 1, {0, 0, 1440, 192}},
      {{700, 10, 100, 100}, true, 2, {0, 0, 1440, 256}},  // overflowing artwork: 232 → 256
      {{10, 400, 46, 46}, false, 1, {0, 0, 160, 900}},   {{1380, 400, 150, 150}, false, 1, {1440 - 192, 0, 192, 900}},
  };
  for (const auto& c : cases) EXPECT_EQ(dockStrip(screen, c.artwork, c.horizontal, c.canvasScale), c.strip);
  // Never deeper than the screen.
  EXPECT_EQ(dockStrip(QRectF(0, 0, 100, 120), QRectF(10, 10, 46, 46), true), QRectF(0, 0, 100, 120));
}

TEST(DockArtworkGeometry, TheSquareOverATileIs94PercentOfItsShorterSideOnTheDock) {
  // A 64 × 70 tile 10 points above the bottom of a 900-point-high primary screen.
  const QRectF tile(100, 820, 64, 70);
  // 0.94 × 64 = 60.16 leaves 3.84 of the width, so 1.92 on each side.
  EXPECT_EQ(tileSquare(tile, 900, true), QRectF(100 + 1.92, 900 - 820 - (70 + 60.16) / 2, 60.16, 60.16));
  EXPECT_EQ(tileSquare(tile, 900, false), QRectF(100, 900 - 820 - 67, 64, 64));
}

TEST(DockArtworkGeometry, ArtworkLandsOnThePixelGrid) {
  // 0.94 × 64 + 1 = 61.16 points at scale 2: 122.32 pixels, so 61 points.
  const QRectF frame = artworkFrame({200.25, 100}, 64, 2, true);
  EXPECT_EQ(frame.size(), QSizeF(61, 61));
  EXPECT_EQ(frame.topLeft(), QPointF(169.5, 69.5));  // 169.67 and 69.42 to the nearest half point
  EXPECT_EQ(artworkFrame({200, 100}, 64, 1, false), QRectF(168, 68, 64, 64));

  // Halves are tried with both signs: 1.25 at scale 2 is 2.5 pixels, which rounds to 3 and gives
  // 1.5.
  const struct {
    double value, scale, aligned;
  } cases[] = {{1.25, 2, 1.5}, {-1.25, 2, -1.5}, {0.5, 1, 1}, {-0.5, 1, -1}, {2.4, 1, 2}, {-2.6, 1, -3}};
  for (const auto& c : cases) EXPECT_EQ(alignToPixels(c.value, c.scale), c.aligned) << c.value << " at " << c.scale;
}

TEST(DockArtworkGeometry, TheEdgeFollowsTheTilesSideOfTheScreen) {
  const QRectF screen(0, 0, 1440, 900);
  // (700, 30) lies left of the middle at 720, yet a horizontal Dock still gives bottom.
  EXPECT_EQ(dockEdge({700, 30}, screen, true), DockEdge::bottom);
  EXPECT_EQ(dockEdge({30, 450}, screen, false), DockEdge::left);
  EXPECT_EQ(dockEdge({1410, 450}, screen, false), DockEdge::right);
}

}  // namespace
}  // namespace kd::dock
