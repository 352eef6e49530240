#include "live/browsers/render/ChromeOrb.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <cmath>
#include <random>

namespace kd {
namespace {

constexpr int kSide = ChromeOrb::kSide;

// The pixel's distance from the centre as a fraction of the side.
double radius(int x, int y) { return std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0) / kSide; }

// Opaque noise over the whole square, its corners cut away and a half-clear ring pixel
// here and there: the ring turns texture, the corners show alpha is kept.
QImage noiseArtwork() {
  QImage art(64, 64, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 random(7);  // fixed seed: the same artwork every run
  for (int y = 0; y < art.height(); ++y) {
    for (int x = 0; x < art.width(); ++x) {
      const int r = int(random() % 200), g = int(random() % 256), b = int(random() % 120);
      art.setPixel(x, y, qRgba(r, g, b, 255));
    }
  }
  QPainter painter(&art);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  for (const QPoint corner : {QPoint(0, 0), QPoint(60, 0), QPoint(0, 60), QPoint(60, 60)}) {
    painter.fillRect(QRect(corner, QSize(4, 4)), Qt::transparent);
  }
  painter.end();
  art.setPixel(50, 32, qRgba(40, 20, 10, 60));
  return art;
}

// Chrome-like: a blue centre, the ring split into red, yellow and green thirds.
QImage logoArtwork() {
  QImage art(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  const QRgb thirds[] = {qRgb(230, 30, 30), qRgb(240, 200, 20), qRgb(30, 170, 60)};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double r = radius(x, y);
      const double angle = std::atan2(kSide / 2.0 - y - 0.5, x + 0.5 - kSide / 2.0) + M_PI;
      const QRgb ring = thirds[std::min(2, int(angle / (2 * M_PI / 3)))];
      art.setPixel(x, y, r < 0.14 ? qRgb(40, 110, 240) : r < 0.30 ? ring : qRgb(128, 128, 128));
    }
  }
  return art;
}

TEST(ChromeOrb, RepeatsEveryTurnAndStartsFromTheArtwork) {
  for (const QImage& art : {noiseArtwork(), logoArtwork()}) {
    const ChromeOrb orb(art);
    const QImage start = orb.image(0);
    ASSERT_EQ(start.size(), QSize(kSide, kSide));
    EXPECT_EQ(start, art.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_EQ(orb.image(1.5), start);
    EXPECT_EQ(orb.image(-0.5), orb.image(1.0));
    EXPECT_NE(orb.image(0.4), start);
  }
}

// Half a turn on, the wobble is zero: the ring is the artwork turned by exactly π.
TEST(ChromeOrb, APlainRingTurnsAloneAndKeepsTheOutline) {
  const ChromeOrb orb(noiseArtwork());
  const QImage start = orb.image(0);
  const QImage half = orb.image(0.75);
  const QImage other = orb.image(0.4);
  int ringPixels = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double r = radius(x, y);
      if (r < 0.144 || r > 0.344) {
        ASSERT_EQ(half.pixel(x, y), start.pixel(x, y)) << x << "," << y;
        ASSERT_EQ(other.pixel(x, y), start.pixel(x, y)) << x << "," << y;
        continue;
      }
      EXPECT_EQ(qAlpha(other.pixel(x, y)), qAlpha(start.pixel(x, y)));
      const QRgb opposite = start.pixel(kSide - 1 - x, kSide - 1 - y);
      if (r >= 0.15 && r <= 0.326 && qAlpha(start.pixel(x, y)) == 255 && qAlpha(opposite) == 255) {
        ++ringPixels;
        ASSERT_EQ(half.pixel(x, y), opposite) << x << "," << y;
      }
    }
  }
  EXPECT_GT(ringPixels, 50000);
}

TEST(ChromeOrb, TheLogosThirdsTurnAndTheRingDarkensOnceATurn) {
  const ChromeOrb orb(logoArtwork());
  const QImage start = orb.image(0);
  const QImage half = orb.image(0.75);
  // A grey ring pixel whose opposite is grey too: only darkened, by 38 % half a turn on.
  const QPoint grey(256 + 156, 256);
  ASSERT_EQ(start.pixel(grey), qRgb(128, 128, 128));
  EXPECT_NEAR(qRed(half.pixel(grey)), 0.62 * 128, 1);
  EXPECT_EQ(qAlpha(half.pixel(grey)), 255);
  // Inside the logo's ring a green pixel whose opposite is red turns red, undarkened.
  const QPoint green(256, 156);
  ASSERT_EQ(start.pixel(green), qRgb(30, 170, 60));
  ASSERT_EQ(start.pixel(kSide - 1 - green.x(), kSide - 1 - green.y()), qRgb(230, 30, 30));
  const QRgb turned = half.pixel(green);
  EXPECT_GT(qRed(turned), 215);
  EXPECT_LT(qGreen(turned), 60);
}

TEST(ChromeOrb, ArtworkIsStretchedOnceAndNoArtworkNeverTurns) {
  QImage wide(64, 32, QImage::Format_ARGB32);
  wide.fill(qRgba(200, 40, 40, 255));
  EXPECT_EQ(ChromeOrb(wide).image(0.3).size(), QSize(kSide, kSide));
  const ChromeOrb none{QImage()};
  EXPECT_TRUE(none.image(0.3).isNull());
}

}  // namespace
}  // namespace kd
