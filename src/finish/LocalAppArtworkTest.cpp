#include "finish/LocalAppArtwork.h"

#include "artwork/compositor/PngData.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

QByteArray filled(QColor colour, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return pngData(image);
}

TEST(LocalAppArtwork, TheEmblemIsComposedOntoTheBase) {
  LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Editor", .original = filled(Qt::blue, 512)};
  const LocalAppArtwork plain(app);
  EXPECT_EQ(plain.appearanceOriginal(), app.original);
  EXPECT_EQ(plain.composedIcon(), plain.base());
  EXPECT_EQ(plain.icon(), plain.base());

  app.style.emblem = filled(Qt::yellow, 64);
  const LocalAppArtwork emblem(app);
  const QImage composed = emblem.composedIcon();
  ASSERT_FALSE(composed.isNull());
  EXPECT_NE(composed, emblem.base());
  EXPECT_EQ(composed.width(), 1024);
  // The emblem's box sits towards the bottom right corner: its centre is at 186.5
  // units from the left and 69.5 from the bottom of the 256-unit canvas.
  EXPECT_EQ(composed.pixelColor(746, 746), QColor(Qt::yellow));
  EXPECT_EQ(composed.pixelColor(composed.width() / 4, composed.height() / 4), QColor(Qt::blue));
}

TEST(LocalAppArtwork, NoImageMeansNoIcon) {
  const LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Editor", .original = "not an image"};
  EXPECT_TRUE(LocalAppArtwork(app).composedIcon().isNull());
  EXPECT_TRUE(LocalAppArtwork(app).icon().isNull());
}

}  // namespace
}  // namespace kd
