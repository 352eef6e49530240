/*
 * Checks how the sprite sheet is cut and how frames are picked, kept and replaced by the idle
 * icon. The sheets are generated with the cell number in the red channel, so one pixel of a frame
 * tells which cell it came from. Picture identity is compared by cacheKey(), which copies of a
 * QImage share until one is changed.
 */
#include "settings/dock/AppIconArtwork.h"

#include "testing/TestFolder.h"

#include <QBuffer>

#include <cmath>

#include <gtest/gtest.h>

namespace kd {
namespace {

// A sheet whose cell i is filled with red i and green 255.
QImage numberedSheet(int width, int height) {
  QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  const int cell = width / 12;
  // A sheet narrower than 12 pixels has no cells to fill.
  for (int i = 0; i < 120 && cell > 0; ++i) {
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        const int px = (i % 12) * cell + x, py = (i / 12) * cell + y;
        // For a height of 999 the last cell row is one pixel short, and setPixel() must stay
        // inside the image.
        if (py < height) sheet.setPixel(px, py, qRgba(i, 255, 0, 255));
      }
    }
  }
  return sheet;
}

TEST(AppIconArtwork, SpriteSheetCells) {
  // 1536x1280 has cells of 128. The heights 999 and 1001 miss ten cells of 100 by one pixel, and
  // 11x0 meets the height rule with a cell of 0, so only the width check refuses it.
  const struct {
    int width, height;
    std::size_t frames;
  } cases[] = {{1200, 1000, 120}, {1536, 1280, 120}, {1200, 999, 0}, {1200, 1001, 0}, {11, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    for (const int side : {256, 128, 64}) {
      const std::vector<QImage> frames = cutSpriteSheet(numberedSheet(c.width, c.height), side);
      ASSERT_EQ(frames.size(), c.frames) << c.width << "x" << c.height << " at " << side;
      // The cell fills (25, 25)-(231, 231) of the frame's 256 units and nothing else.
      const double unit = side / 256.0;
      // At side 64 a unit is 0.25 pixels: 6 and 57 must be opaque, while 5 and 58 must be clear.
      const int first = int(26 * unit), last = int(229 * unit), middle = side / 2;
      const int before = int(25 * unit) - 1, after = int(std::ceil(231 * unit));
      // The first cell, the one at row 1 and column 1, and the last, so that swapped or shifted
      // rows and columns would show.
      for (const int i : {0, 13, 119}) {
        if (frames.empty()) break;
        const QImage& frame = frames[std::size_t(i)];
        ASSERT_EQ(frame.size(), QSize(side, side));
        EXPECT_EQ(frame.pixel(middle, middle), qRgba(i, 255, 0, 255)) << i << " at " << side;
        EXPECT_EQ(qAlpha(frame.pixel(first, first)), 255) << i << " at " << side;
        EXPECT_EQ(qAlpha(frame.pixel(last, last)), 255) << i << " at " << side;
        for (const QPoint outside :
             {QPoint(before, middle), QPoint(middle, before), QPoint(after, middle), QPoint(middle, after)}) {
          EXPECT_EQ(qAlpha(frame.pixel(outside)), 0)
              << i << " at " << outside.x() << "," << outside.y() << " of " << side;
        }
      }
    }
  }
  EXPECT_TRUE(cutSpriteSheet(numberedSheet(1200, 1000), 0).empty());
}

TEST(AppIconArtwork, FramesLoopAtThirtyASecondAndFallBackToTheIdleIcon) {
  testing::TestFolder folder;
  QImage idle(256, 256, QImage::Format_ARGB32_Premultiplied);
  idle.fill(Qt::blue);
  idle.save(QString::fromStdString(folder.file("Velmora.png")));
  QDir().mkpath(QString::fromStdString(folder.file("DockAnimations")));
  numberedSheet(1200, 1000).save(QString::fromStdString(folder.file("DockAnimations/Refraction.png")));
  AppIconArtwork artwork(QString::fromStdString(folder.path()));
  const struct {
    double seconds;
    int frame;
  } cases[] = {{0, 0}, {1.0 / 30 + 1e-9, 1}, {0.99, 29}, {3.99, 119}, {4.0, 0}, {4.5, 15}, {400.0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(qRed(artwork.frame(c.seconds).pixel(128, 128)), c.frame) << c.seconds;
    // A small tile's frames are cut at its size, and show the same cell.
    const QImage& small = artwork.frame(c.seconds, 64);
    EXPECT_EQ(small.size(), QSize(64, 64)) << c.seconds;
    EXPECT_EQ(qRed(small.pixel(32, 32)), c.frame) << c.seconds;
  }
  EXPECT_EQ(artwork.frame(4.0).cacheKey(), artwork.frame(0).cacheKey()) << "the same prepared picture";
  // The folder has no AppIconVariants, so this style has no file to load.
  EXPECT_EQ(artwork.still(AppIconStyle::ink).pixel(0, 0), idle.pixel(0, 0)) << "a missing still is the idle icon";
  const QImage first = artwork.still(AppIconStyle::animated);
  EXPECT_EQ(first.size(), QSize(256, 256));
  EXPECT_EQ(qRed(first.pixel(128, 128)), 0) << "the animated style's still is its first frame";

  // Two sides asked for in turn, as the Dock and an open preview do, are both kept; one no
  // longer asked for is let go once another has been asked for without it for two seconds.
  const qint64 preview = artwork.frame(600, 112).cacheKey();
  // The 112 frames were asked for one second before, so they stay. At 604 nothing else has been
  // asked for since, and at 607 they are three seconds old and go. Times 600, 604 and 608 all fall
  // on frame 0, so the keys differ only if the frames were cut again.
  artwork.frame(601, 128);
  EXPECT_EQ(artwork.frame(604, 112).cacheKey(), preview) << "the same frame, kept";
  artwork.frame(607, 128);
  EXPECT_NE(artwork.frame(608, 112).cacheKey(), preview) << "the same frame, cut again";

  testing::TestFolder malformed;
  idle.save(QString::fromStdString(malformed.file("Velmora.png")));
  QDir().mkpath(QString::fromStdString(malformed.file("DockAnimations")));
  numberedSheet(1200, 999).save(QString::fromStdString(malformed.file("DockAnimations/Refraction.png")));
  AppIconArtwork bad(QString::fromStdString(malformed.path()));
  EXPECT_EQ(bad.frame(0).cacheKey(), bad.idle().cacheKey());
  EXPECT_EQ(bad.frame(2.5).cacheKey(), bad.idle().cacheKey());
}

}  // namespace
}  // namespace kd
