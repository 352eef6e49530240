/*
 * Checks where the plate lands, how the count is written and which pixels the painted badge
 * covers. The placement test uses the overload that takes a text width, so its numbers do not
 * depend on a font; the painting test renders whole badges and reads alpha at one point on the
 * plate and one beside it.
 */
#include "live/badges/render/SampleBadge.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

namespace kd {
namespace {

// With u = 100 the text gets 8 of padding: 10 becomes 18 and is raised to the height of 37, 50
// becomes 58, and 400 becomes 408 and is cut to 100.
TEST(SampleBadge, PlateSitsAtTheIconsTopRightAndWidensWithItsCount) {
  struct Case {
    const char* name;
    double textWidth;
    bool switcher;
    QRectF plate;
  };
  // An icon 100 across centred at (150, 150).
  const Case cases[] = {
      {"narrow count is round", 10, false, {150 + 47.4 - 37, 150 - 48.6, 37, 37}},
      {"wide count widens", 50, false, {150 + 47.4 - 58, 150 - 48.6, 58, 37}},
      {"never wider than the icon", 400, false, {150 + 47.4 - 100, 150 - 48.6, 100, 37}},
      {"switcher is taller and further out", 10, true, {150 + 49.5 - 38.8, 150 - 50, 38.8, 38.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF plate = sampleBadgePlate({150, 150}, 100, c.textWidth, c.switcher);
    EXPECT_NEAR(plate.left(), c.plate.left(), 1e-9);
    EXPECT_NEAR(plate.top(), c.plate.top(), 1e-9);
    EXPECT_NEAR(plate.width(), c.plate.width(), 1e-9);
    EXPECT_NEAR(plate.height(), c.plate.height(), 1e-9);
  }
}

TEST(SampleBadge, CountIsWrittenWithTheLocalesGrouping) {
  // The default locale is shared by the whole process, so it is put back at the end; a failed
  // EXPECT does not return early, so that line is still reached.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(sampleBadgeText(12345), "12,345");
  EXPECT_EQ(sampleBadgeText(3), "3");
  QLocale::setDefault(before);
}

// Alpha of the painted badge at a point, for a square of 264 (an icon of 200).
int alphaAt(const SampleBadge& badge, QPoint point) {
  QImage image(264, 264, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintSampleBadge(painter, QRectF(0, 0, 264, 264), badge, 0.4);
  painter.end();
  return qAlpha(image.pixel(point));
}

TEST(SampleBadge, PaintsAPlateFromCountOneAndTheEffectOnlyWithHeat) {
  // The plate's left rim and a point left of the plate, beside it.
  const QRectF plate = sampleBadgePlate({132, 132}, 200, 10, false);
  // The round plate is 74 across and spans x from 152.8 to 226.8, so the two points are at x = 158
  // and x = 146, 6 pixels or so to either side of the rim.
  const QPoint onPlate(static_cast<int>(plate.left() + 6), static_cast<int>(plate.center().y()));
  const QPoint beside(static_cast<int>(plate.left() - 6), static_cast<int>(plate.center().y()));
  struct Case {
    const char* name;
    SampleBadge badge;
    bool plateShows;
    bool effectShows;
  };
  const Case cases[] = {
      {"no count, no badge", {.count = 0, .effect = BadgeEffect::glow, .heat = 1}, false, false},
      {"plain badge", {.count = 3}, true, false},
      {"cold glow stays plain", {.count = 3, .effect = BadgeEffect::glow, .heat = 0}, true, false},
      {"hot glow surrounds the plate", {.count = 3, .effect = BadgeEffect::glow, .heat = 1}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(alphaAt(c.badge, onPlate) == 255, c.plateShows);
    EXPECT_EQ(alphaAt(c.badge, beside) > 0, c.effectShows);
  }
}

}  // namespace
}  // namespace kd
