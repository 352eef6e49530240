/*
 * Checks the badge effects at two levels: the geometry functions against values worked out by
 * hand, and the painter by rendering into a 200 × 200 transparent image and reading pixels back.
 * Geometry is measured in units of half the plate's height, with y up and s for half the length of
 * the straight part. The effect tests go through paint(), which also checks on each call that
 * transform, opacity and clipping come back unchanged, and then compare rows, columns or whole
 * images of the resulting Canvas.
 */
#include "live/badges/render/BadgeEffectPainter.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kd {
namespace {

using namespace badge_geometry;
using std::numbers::pi;

TEST(BadgeEffectGeometry, PulseIntensity) {
  EXPECT_NEAR(pulseIntensity(0), 0.354, 0.001);
  EXPECT_NEAR(0.72 * pulseIntensity(0) + 0.28, 0.53, 0.01);
  // At 2.7 radians per second a sine peaks after about 0.58 s and bottoms out after about 1.75 s.
  EXPECT_NEAR(pulseIntensity(pi / 2 / 2.7), 1, 1e-12);
  EXPECT_NEAR(pulseIntensity(3 * pi / 2 / 2.7), 0, 1e-12);
}

TEST(BadgeEffectGeometry, RippleRings) {
  const QRectF plate(100, 100, 40, 20);
  EXPECT_NEAR(rippleClearance(plate, std::nullopt), 2, 1e-12);
  // The canvas leaves 10, 5, 30 and 15 pixels at the left, top, right and bottom; the smallest
  // gap, 5, over the plate's half-height of 10 gives 0.5.
  EXPECT_NEAR(rippleClearance(plate, QRectF(90, 95, 80, 40)), 0.5, 1e-12);
  struct Case {
    double clearance, heat, time;
    std::optional<double> radius;
  };
  // The expected room is the smaller of clearance − 0.22 and a reach that grows with heat, 1.45 at
  // heat 0 and 1.85 at heat 1. At half of the 1.35 s life the eased radius is 1 + 1.78 × 0.634,
  // about 2.13.
  const Case cases[] = {
      {2, 1, 0, 1},                                            // born at the plate
      {2, 1, 1.35 / 2, 1 + 1.78 * (1 - std::pow(0.5, 1.45))},  // room = min(1.78, 1.85)
      {2, 0, 1.35 / 2, 1 + 1.45 * (1 - std::pow(0.5, 1.45))},  // room = min(1.78, 1.45)
      {2, 1, 1.35, std::nullopt},                              // dead from 1.35 s …
      {2, 1, 2.0, std::nullopt},
      {2, 1, 2.79, std::nullopt},    // … to 2.8 s
      {2, 1, 2.8, 1},                // then the next ring
      {0.22, 1, 0.3, std::nullopt},  // a canvas touching the plate
      {0.1, 1, 0.3, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto ring = rippleRing(c.clearance, c.heat, c.time);
    // ASSERT ends the test on a mismatch, so c.radius is dereferenced below only when both sides
    // hold a value.
    ASSERT_EQ(ring.has_value(), c.radius.has_value()) << c.clearance << " " << c.time;
    if (ring) {
      EXPECT_NEAR(ring->radius, *c.radius, 1e-9) << c.time;
    }
  }
  EXPECT_NEAR(rippleRing(2, 1, 0)->fade, 1, 1e-12);
}

TEST(BadgeEffectGeometry, DripPhases) {
  // Drip 0's cycle is c = 1.7 t, so e = 1.7 t / 2π.
  const auto at = [](double e) { return dripPhase(0, e * 2 * pi / 1.7); };
  struct Case {
    double e, grown, fall;
  };
  // The drop swells until e = 0.69 and shrinks to nothing by 0.78, while the fall takes the last
  // 0.31 of the cycle: at 0.735 it has covered 0.045 / 0.31, about 0.15. The table stops at 0.999
  // because e = 1 is already the start of the next cycle.
  const Case cases[] = {
      {0, 0, 0},
      {0.345, 0.5, 0},
      {0.69, 1, 0},
      {0.735, 0.5, 0.045 / 0.31},
      {0.78, 0, 0.09 / 0.31},
      {0.9, 0, 0.21 / 0.31},
      {0.999, 0, 0.309 / 0.31},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(at(c.e).grown, c.grown, 1e-6) << c.e;
    EXPECT_NEAR(at(c.e).fall, c.fall, 1e-6) << c.e;
  }
}

TEST(BadgeEffectGeometry, GlintRunsClockwiseAlongTheOutline) {
  struct Case {
    double d, s;
    QPointF point;
  };
  // For half-straight 1 the outline is a top edge of length 2, a right cap of π, a bottom edge of
  // 2 and a left cap of π, 4 + 2π in all. With s = 0 the edges vanish and the start is the top of
  // a circle.
  const Case cases[] = {
      {0, 1, {-1, 1}},          // the top-left end of the top edge
      {2, 1, {1, 1}},           // the top-right end
      {2 + pi / 2, 1, {2, 0}},  // the right cap's middle
      {2 + pi, 1, {1, -1}},    {4 + pi, 1, {-1, -1}}, {4 + 1.5 * pi, 1, {-2, 0}}, {0, 0, {0, 1}},
  };
  for (const Case& c : cases) {
    const QPointF p = outlinePoint(c.d, c.s);
    EXPECT_NEAR(p.x(), c.point.x(), 1e-9) << c.d;
    EXPECT_NEAR(p.y(), c.point.y(), 1e-9) << c.d;
  }
  EXPECT_EQ(glintHead(0, 1), 0);
  EXPECT_NEAR(glintHead(1.4, 1), (4 + 2 * pi) / 2, 1e-12);  // half the perimeter after 1.4 s
}

TEST(BadgeEffectGeometry, MaterialBitmaps) {
  // Resolution is held within 24…320 pixels per unit, and sizes round up: 3.3 × 24 = 79.2 gives 80
  // columns.
  EXPECT_EQ(materialPixelsPerUnit(500), 320);
  EXPECT_EQ(materialPixelsPerUnit(10), 24);
  EXPECT_EQ(materialPixelsPerUnit(50), 50);
  EXPECT_EQ(materialBitmapSize(QRectF(-1.6, -1.6, 3.2, 3.2), 100), QSize(320, 320));
  EXPECT_EQ(materialBitmapSize(QRectF(-1.65, 0.36, 3.3, 2.12), 24), QSize(80, 51));
  EXPECT_TRUE(materialBitmapSize(QRectF(-1e7, -1.6, 2e7, 3.2), 24).isEmpty());
  EXPECT_TRUE(materialBitmapSize(QRectF(0, 0, NAN, 3.2), 24).isEmpty());
}

struct Canvas {
  QImage image{200, 200, QImage::Format_ARGB32_Premultiplied};
  // QImage leaves new pixels uninitialised, so the alpha counts depend on this fill.
  Canvas() { image.fill(Qt::transparent); }
  int alpha(int x, int y) const { return qAlpha(image.pixel(x, y)); }
  // Lit pixels above and below the band y0…y1 (image rows).
  std::pair<int, int> litOutside(int y0, int y1) const {
    int above = 0, below = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (alpha(x, y) < 20) continue;
        if (y < y0) ++above;
        if (y > y1) ++below;
      }
    }
    return {above, below};
  }
};

// Paints on a y-down painter (flipped) or on one turned y-up; both must look the same.
Canvas paint(BadgeEffect effect, const QRectF& badge, bool flipped, double heat, double time, double gust = 0) {
  Canvas c;
  QPainter painter(&c.image);
  // Maps y to 200 − y; the badge is mirrored the same way below, so that it lands on the same
  // image rows.
  if (!flipped) {
    painter.translate(0, 200);
    painter.scale(1, -1);
  }
  const QTransform transform = painter.transform();
  const double opacity = painter.opacity();
  drawBadgeEffect(painter, effect,
                  flipped ? badge : QRectF(badge.x(), 200 - badge.bottom(), badge.width(), badge.height()), flipped,
                  heat, time, gust);
  EXPECT_EQ(painter.transform(), transform);
  EXPECT_EQ(painter.opacity(), opacity);
  EXPECT_FALSE(painter.hasClipping());
  return c;
}

TEST(BadgeEffectPainter, EffectsPointUpFlippedOrNot) {
  const QRectF badge(80, 80, 40, 40);
  struct Case {
    BadgeEffect effect;
    double time;
    bool litAbove, litBelow;  // outside the band of rows the plate covers, ±8 pixels
  };
  const Case cases[] = {
      {BadgeEffect::smoke, 1, true, false},
      {BadgeEffect::drip, 0.8, false, true},
      {BadgeEffect::fire, 1, true, false},
  };
  for (const Case& c : cases) {
    for (bool flipped : {true, false}) {
      const auto [above, below] = paint(c.effect, badge, flipped, 1, c.time).litOutside(72, 128);
      EXPECT_EQ(above > 0, c.litAbove) << static_cast<int>(c.effect) << " flipped " << flipped;
      EXPECT_EQ(below > 0, c.litBelow) << static_cast<int>(c.effect) << " flipped " << flipped;
    }
  }
}

TEST(BadgeEffectPainter, NothingForOffNoHeatOrEmptyPlate) {
  struct Case {
    BadgeEffect effect;
    QRectF badge;
    double heat;
  };
  const Case cases[] = {
      {BadgeEffect::off, {80, 80, 40, 40}, 1},  {BadgeEffect::glow, {80, 80, 40, 40}, 0},
      {BadgeEffect::sun, {80, 80, 40, 40}, -1}, {BadgeEffect::wax, {80, 80, 40, 0}, 1},
      {BadgeEffect::fire, {80, 80, 40, -5}, 1}, {BadgeEffect::smoke, {80, 80, 1e9, 40}, 1},  // too wide for any bitmap
  };
  for (const Case& c : cases) {
    const Canvas canvas = paint(c.effect, c.badge, true, c.heat, 0.5);
    // Row 200 lies past the last row, 199, so the count above it takes in the whole image.
    EXPECT_EQ(canvas.litOutside(200, 200).first, 0) << static_cast<int>(c.effect);
  }
}

// A badge twice as wide stretches only the straight part: the glow's edge moves out by
// exactly the extra half-width, and its height stays.
TEST(BadgeEffectPainter, StraightPartStretchesOnlySideways) {
  // Both plates are centred at x = 100; the wide one has half-straight 80 / 40 − 1 = 1 unit, which
  // is 20 pixels.
  const Canvas round = paint(BadgeEffect::glow, QRectF(80, 80, 40, 40), true, 1, 0);
  const Canvas wide = paint(BadgeEffect::glow, QRectF(60, 80, 80, 40), true, 1, 0);
  const auto edge = [](const Canvas& c, int y, int from) {
    for (int x = from; x < 200; ++x) {
      if (c.alpha(x, y) == 0) return x;
    }
    return 200;
  };
  EXPECT_NEAR(edge(wide, 100, 100), edge(round, 100, 100) + 20, 1);
  // Column 120 runs through the centre of the wide plate's right cap, as column 100 does through
  // the round plate's, so the glow must match along both.
  for (int y : {40, 50, 60, 140, 150}) EXPECT_NEAR(wide.alpha(120, y), round.alpha(100, y), 2) << y;
}

TEST(BadgeEffectPainter, GlowIsSteadyAndPulseBreathes) {
  const QRectF badge(80, 80, 40, 40);
  EXPECT_EQ(paint(BadgeEffect::glow, badge, true, 1, 0).image, paint(BadgeEffect::glow, badge, true, 1, 1.3).image);
  EXPECT_LT(paint(BadgeEffect::pulse, badge, true, 1, 0).alpha(100, 70),
            paint(BadgeEffect::pulse, badge, true, 1, pi / 2 / 2.7).alpha(100, 70));
}

TEST(BadgeEffectPainter, WaxSealCoversThePlateAndSunLeavesItClear) {
  const QRectF badge(80, 80, 40, 40);
  EXPECT_EQ(paint(BadgeEffect::wax, badge, true, 1, 0).alpha(100, 100), 255);
  const Canvas sun = paint(BadgeEffect::sun, badge, true, 1, 0);
  EXPECT_EQ(sun.alpha(100, 100), 0);
  EXPECT_GT(sun.alpha(100, 74), 0);
}

TEST(BadgeEffectPainter, SealCountFitsSeventyThreePercent) {
  struct Case {
    QString text;
    QRectF seal;
    bool shrinks;
  };
  const Case cases[] = {{"7", {40, 40, 120, 120}, false}, {"1024", {40, 40, 120, 120}, true}};
  for (const Case& c : cases) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    drawSealCount(painter, c.text, c.seal, true);
    painter.end();
    // The box starts inside out, so the first light pixel sets all four sides, and a drawing
    // without one leaves right below left, which the ASSERT catches.
    int left = 200, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (qRed(image.pixel(x, y)) < 128) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << c.text.toStdString();
    const int width = right - left + 1;
    EXPECT_NEAR((left + right) / 2.0, 100, 3) << c.text.toStdString();
    EXPECT_NEAR((top + bottom) / 2.0, 100, 3) << c.text.toStdString();
    // The limit is 0.73 × 120 = 87.6 pixels: the long count is scaled down to meet it, while the
    // single digit stays narrower.
    if (c.shrinks) {
      EXPECT_NEAR(width, 0.73 * 120, 4);
    } else {
      EXPECT_LT(width, 0.73 * 120);
      EXPECT_GT(bottom - top, 0.6 * 60 * 0.5);  // about the font's cap height at h / 2
    }
  }
}

}  // namespace
}  // namespace kd
