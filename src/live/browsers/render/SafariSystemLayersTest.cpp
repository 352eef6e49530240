#include "live/browsers/render/SafariSystemLayers.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace kd::safari {
namespace {

// A grey 1024² icon with a pure-red needle along the upper-right diagonal reaching
// `reach` pixels (along x) from the centre.
QImage icon(int reach) {
  QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(128, 128, 128));
  for (int x = 512; x < 512 + reach; ++x) {
    for (int w = -6; w <= 6; ++w) {
      const int y = 1023 - x + w;
      image.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return image;
}

TEST(SafariSystemLayers, ANeedleTooShortOrAbsentGivesNoLayers) {
  EXPECT_FALSE(SafariSystemLayers::split(QImage()));
  EXPECT_FALSE(SafariSystemLayers::split(icon(0)));
  EXPECT_FALSE(SafariSystemLayers::split(icon(90)));
  EXPECT_TRUE(SafariSystemLayers::split(icon(200)));
}

TEST(SafariSystemLayers, TheNeedleIsLiftedOffTheDial) {
  const QImage original = icon(200);
  const auto layers = SafariSystemLayers::split(original);
  ASSERT_TRUE(layers);
  // An opaque red needle pixel on grey, away from the hub: the mirror column is grey.
  const int x = 650;
  const int y = 1023 - x;
  EXPECT_EQ(layers->needle.pixel(x, y), qRgba(255, 0, 0, 255));
  EXPECT_EQ(layers->dial.pixel(x, y), qRgb(128, 128, 128));
  // Outside the band, and grey within it: untouched dial, transparent needle.
  for (const QPoint p : {QPoint(900, 900), QPoint(100, 100), QPoint(600, 600), QPoint(512 + 40, 511 - 60)}) {
    EXPECT_EQ(layers->dial.pixel(p), original.pixel(p)) << p.x() << "," << p.y();
    EXPECT_EQ(layers->needle.pixel(p), 0u) << p.x() << "," << p.y();
  }
}

}  // namespace
}  // namespace kd::safari
