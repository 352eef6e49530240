#include "settings/dock/AppIconArtwork.h"

#include "testing/TestFolder.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace kd {
namespace {

// A sheet whose cell i is filled with red i and green 255.
QImage numberedSheet(int width, int height) {
  QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  const int cell = width / 12;
  for (int i = 0; i < 120 && cell > 0; ++i) {
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        const int px = (i % 12) * cell + x, py = (i / 12) * cell + y;
        if (py < height) sheet.setPixel(px, py, qRgba(i, 255, 0, 255));
      }
    }
  }
  return sheet;
}

TEST(AppIconArtwork, SpriteSheetCells) {
  const struct {
    int width, height;
    std::size_t frames;
  } cases[] = {{1200, 1000, 120}, {1536, 1280, 120}, {1200, 999, 0}, {1200, 1001, 0}, {11, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    const std::vector<QImage> frames = cutSpriteSheet(numberedSheet(c.width, c.height));
    ASSERT_EQ(frames.size(), c.frames) << c.width << "x" << c.height;
    for (const int i : {0, 13, 119}) {
      if (frames.empty()) break;
      const QImage& frame = frames[std::size_t(i)];
      ASSERT_EQ(frame.size(), QSize(256, 256));
      // The cell fills (25, 25)-(230, 230) and nothing else.
      EXPECT_EQ(frame.pixel(128, 128), qRgba(i, 255, 0, 255)) << i;
      EXPECT_EQ(qAlpha(frame.pixel(26, 26)), 255) << i;
      EXPECT_EQ(qAlpha(frame.pixel(229, 229)), 255) << i;
      for (const QPoint outside : {QPoint(24, 128), QPoint(128, 24), QPoint(231, 128), QPoint(128, 231)}) {
        EXPECT_EQ(qAlpha(frame.pixel(outside)), 0) << i << " at " << outside.x() << "," << outside.y();
      }
    }
  }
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
  for (const auto& c : cases) EXPECT_EQ(qRed(artwork.frame(c.seconds).pixel(128, 128)), c.frame) << c.seconds;
  EXPECT_EQ(artwork.frame(4.0).cacheKey(), artwork.frame(0).cacheKey()) << "the same prepared picture";
  EXPECT_EQ(artwork.still(AppIconStyle::ink).pixel(0, 0), idle.pixel(0, 0)) << "a missing still is the idle icon";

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
