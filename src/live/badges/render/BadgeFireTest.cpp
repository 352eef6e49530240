/*
 * Checks the fire bitmap's size, the pointer draft's arithmetic and the direction of the flames.
 * The draft tests pass in their own times, so they need no clock or event loop, and the drawing
 * test counts sufficiently opaque pixels above and below the badge.
 */
#include "live/badges/render/BadgeFire.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

TEST(BadgeFire, BitmapRowsFollowDevicePixelsWithinLimits) {
  struct Case {
    double deviceHeight, straight;
    QSize expected;
  };
  // For a height of 400 the 750 rows are cut to 640, and 640 × 4 / 3.75 rounds up to 683; for 4
  // the 8 rows are raised to 48, and 51.2 rounds up to 52.
  const Case cases[] = {
      {40, 0, {80, 75}},                    // a 20-point badge on a 2× display
      {40, 1, {120, 75}},                   // twice as wide: ceil(75 × 6 / 3.75)
      {400, 0, {683, 640}},                 // rows stop at 640
      {4, 0, {52, 48}},                     // and start at 48
      {0, 0, {52, 48}},     {40, 1e9, {}},  // a badge too wide for any bitmap draws nothing
      {NAN, 0, {}},         {40, INFINITY, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fireBitmapSize(c.deviceHeight, c.straight), c.expected) << c.deviceHeight << " " << c.straight;
  }
}

TEST(FireDraft, SamplingTable) {
  const QRectF badge(0, 0, 20, 20);
  struct Case {
    const char* name;
    FireDraft before;
    QPointF point;
    double now;
    double gust, jiggle, velocity;
  };
  FireDraft moving(0.05, 0);
  moving.lastPoint = QPointF(10, 10);
  moving.sampledAt = 1;
  FireDraft far = moving;
  far.lastPoint = QPointF(200, 200);
  const double dt = 1.0 / 60;
  const double decayed = 0.05 * std::exp(-6.5 * dt);
  // The zone runs from −7 to 27 in x, so the pushes count because the move starts inside at x =
  // 10, although it ends outside. Jiggle is still 0 after a push, which changes only the velocity;
  // the next sample turns that into movement.
  const Case cases[] = {
      {"first sample rests", FireDraft(0.2, 0.3), {10, 10}, 5, 0, 0, 0},
      {"a pause of 0.25 s resets", moving, {30, 10}, 1.25, 0, 0, 0},
      {"time running backwards resets", moving, {30, 10}, 0.5, 0, 0, 0},
      // One badge height to the right in one frame: push limited to 0.09.
      {"push to the right", moving, {30, 10}, 1 + dt, decayed + 0.09, 0, 16 * 0.09},
      {"push to the left", moving, {-10, 10}, 1 + dt, decayed - 0.09, 0, -16 * 0.09},
      {"outside the zone only decays", far, {260, 200}, 1 + dt, decayed, 0, 0},
  };
  for (const Case& c : cases) {
    FireDraft d = c.before;
    d.sample(c.point, badge, c.now);
    EXPECT_NEAR(d.gust, c.gust, 1e-9) << c.name;
    EXPECT_NEAR(d.jiggle, c.jiggle, 1e-9) << c.name;
    EXPECT_NEAR(d.velocity, c.velocity, 1e-9) << c.name;
    EXPECT_EQ(d.lastPoint, c.point) << c.name;
    EXPECT_EQ(d.sampledAt, c.now) << c.name;
  }
}

TEST(FireDraft, GustStaysWithinLimitsAndJiggleRingsDown) {
  const QRectF badge(0, 0, 20, 20);
  FireDraft d;
  double now = 0;
  QPointF point(10, 10);
  // This first sample only records the point, so that the samples in the loop have one to be
  // compared with.
  d.sample(point, badge, now);
  for (int i = 0; i < 30; ++i) {
    now += 1.0 / 60;
    point.rx() += 40;
    d.sample(QPointF(10 + (i % 2) * 20, 10), badge, now);
    EXPECT_LE(std::abs(d.gust), 0.28);
    EXPECT_LE(std::abs(d.velocity), 3);
  }
  const double swing = std::abs(d.jiggle) + std::abs(d.velocity);
  EXPECT_GT(swing, 0);
  // For two seconds both ends of the move are outside the zone, the last point at x = 30 included,
  // so nothing pushes: the spring's envelope shrinks by exp(−10) and the gust by exp(−13).
  for (int i = 0; i < 120; ++i) {
    now += 1.0 / 60;
    d.sample(QPointF(500, 500), badge, now);
  }
  EXPECT_LT(std::abs(d.jiggle) + std::abs(d.velocity), swing / 100);
  EXPECT_LT(std::abs(d.gust), 1e-3);
}

// The flames rise above the badge on a y-down painter (flipped) and on a y-up one alike.
TEST(BadgeFire, FlamesRiseAboveTheBadgeFlippedOrNot) {
  for (bool flipped : {true, false}) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QRectF badge(50, 50, 20, 20);
    if (!flipped) {
      painter.translate(0, 120);
      painter.scale(1, -1);
    }
    const QTransform before = painter.transform();
    drawBadgeFire(painter, badge, flipped, 1, 0.5, 0);
    EXPECT_EQ(painter.transform(), before);
    painter.end();
    int above = 0, below = 0;
    // The badge covers rows 50 to 70 and the fire bitmap about rows 34 to 72, so flames can show
    // above row 48 but nothing reaches past row 75.
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        if (qAlpha(image.pixel(x, y)) < 40) continue;
        if (y < 48) ++above;
        if (y > 75) ++below;
      }
    }
    EXPECT_GT(above, 20) << flipped;
    EXPECT_EQ(below, 0) << flipped;
  }
}

}  // namespace
}  // namespace kd
