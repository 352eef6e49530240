#include "live/mail/render/MailTileView.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kd {
namespace {

TEST(MailTileViewTest, FitBadgeShrinksAndNudgesThePlate) {
  struct Case {
    std::optional<QRectF> badge;
    bool dock;
    std::optional<QRectF> expected;
  };
  const Case cases[] = {
      {QRectF(10, 10, 40, 20), true, QRectF(10, 10.76, 40 - 0.76, 20 - 0.76)},   // 0.38 a side, left and down
      {QRectF(10, 10, 40, 20), false, QRectF(10, 10.48, 40 - 0.48, 20 - 0.48)},  // 0.24 on the switcher
      {QRectF(10, 10, 40, 0), true, QRectF(10, 10, 40, 0)},                      // no height: unchanged
      {std::nullopt, true, std::nullopt},
  };
  for (const Case& c : cases) {
    MailTileView view;
    view.setBadgeRect(QRectF(1, 1, 1, 1));
    int redraws = 0;
    view.needsDisplay = [&] { ++redraws; };
    const auto hole = view.fitBadge(c.badge, c.dock);
    ASSERT_TRUE(hole);
    EXPECT_TRUE(hole->isNull());  // no hole: the view keeps the plate clear
    EXPECT_EQ(view.fitsDock, c.dock);
    EXPECT_EQ(redraws, 1);
    ASSERT_EQ(view.badgeRect().has_value(), c.expected.has_value());
    if (!c.expected) continue;
    EXPECT_NEAR(view.badgeRect()->x(), c.expected->x(), 1e-9);
    EXPECT_NEAR(view.badgeRect()->y(), c.expected->y(), 1e-9);
    EXPECT_NEAR(view.badgeRect()->width(), c.expected->width(), 1e-9);
    EXPECT_NEAR(view.badgeRect()->height(), c.expected->height(), 1e-9);
  }
}

TEST(MailTileViewTest, RedrawsOnlyWhenAVisibleValueChanges) {
  MailTileView view;
  int redraws = 0;
  view.needsDisplay = [&] { ++redraws; };
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"text", [&] { view.setBadgeText(QStringLiteral("3")); }},
      {"same text", [&] { view.setBadgeText(QStringLiteral("3")); }},
      {"no text", [&] { view.setBadgeText(std::nullopt); }},
      {"rect", [&] { view.setBadgeRect(QRectF(0, 0, 10, 5)); }},
      {"same rect", [&] { view.setBadgeRect(QRectF(0, 0, 10, 5)); }},
      {"same opacity", [&] { view.setBadgeOpacity(1); }},
      {"opacity", [&] { view.setBadgeOpacity(0.5); }},
      {"not a number", [&] { view.setIntensity(std::nan("")); }},
      {"still not a number", [&] { view.setIntensity(std::nan("")); }},
      {"per-frame fields", [&] { view.fireHeat = 1, view.fireTime = 2, view.effect = BadgeEffect::smoke; }},
  };
  const int expected[] = {1, 1, 2, 3, 4, 4, 5, 6, 7, 7};
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].second();
    EXPECT_EQ(redraws, expected[i]) << steps[i].first;
  }
}

// A 165-pixel view: its art rectangle is the middle 100 pixels (32.5 … 132.5), and the
// badge plate sits across the art's top right corner, with room above it for flames.
class MailTileViewPaintTest : public ::testing::Test {
 protected:
  MailTileViewPaintTest() {
    QImage blue(10, 10, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    view.setImage(blue);
    view.setBadgeRect(kPlate);
  }

  QImage paint() const {
    QImage image(165, 165, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(painter, QRectF(0, 0, 165, 165));
    return image;
  }

  // Painted pixels outside the art rectangle: the effect's.
  static int effectPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((x < 32 || x > 133 || y < 32 || y > 133) && qAlpha(image.pixel(x, y)) > 0) ++count;
    return count;
  }

  static constexpr QRectF kPlate{110, 24, 40, 20};
  MailTileView view;
};

TEST_F(MailTileViewPaintTest, ArtworkAroundTheClearPlate) {
  const QImage image = paint();
  EXPECT_EQ(image.pixelColor(80, 80), QColor(Qt::blue));
  EXPECT_EQ(qAlpha(image.pixel(130, 34)), 0);  // the Dock's plate shows through
  EXPECT_EQ(image.pixelColor(100, 34), QColor(Qt::blue));
  EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);  // the margin is the effect's
  EXPECT_EQ(effectPixels(image), 0);          // no heat, no effect

  view.usesSystemBacking = true;
  const QImage backed = paint();
  EXPECT_EQ(qAlpha(backed.pixel(36, 36)), 0);  // clipped to the middle of the tile
  EXPECT_EQ(backed.pixelColor(80, 80), QColor(Qt::blue));
}

TEST_F(MailTileViewPaintTest, ReflectionNeedsIntensityAndAPicture) {
  QImage white(10, 10, QImage::Format_ARGB32_Premultiplied);
  white.fill(Qt::white);
  view.reflection = white;
  EXPECT_EQ(paint().pixelColor(80, 80), QColor(Qt::blue));
  view.setIntensity(1);
  EXPECT_EQ(paint().pixelColor(80, 80), QColor(Qt::white));
  view.reflection = QImage();
  EXPECT_EQ(paint().pixelColor(80, 80), QColor(Qt::blue));
}

TEST_F(MailTileViewPaintTest, TheEffectNeedsHeatOpacityAndAPlate) {
  view.fireHeat = 1;
  view.fireTime = 0.5;
  for (const BadgeEffect effect : {BadgeEffect::fire, BadgeEffect::smoke, BadgeEffect::sun, BadgeEffect::wax}) {
    view.effect = effect;
    EXPECT_GT(effectPixels(paint()), 0) << int(effect);
  }
  view.effect = BadgeEffect::fire;
  view.setBadgeOpacity(0);
  EXPECT_EQ(effectPixels(paint()), 0);
  view.setBadgeOpacity(1);
  view.fitBadge(std::nullopt, true);
  EXPECT_EQ(effectPixels(paint()), 0);
}

// A panel's window places the view where the tile lies in it: the plate, the artwork and
// the effect all move with the view's bounds.
TEST_F(MailTileViewPaintTest, PaintsTheSameWhereverTheBoundsLie) {
  view.fireHeat = 1;
  view.fireTime = 0.5;
  view.setBadgeText(QStringLiteral("5"));
  for (const BadgeEffect effect : {BadgeEffect::fire, BadgeEffect::wax}) {
    view.effect = effect;
    const QImage atOrigin = paint();
    QImage wide(400, 300, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    {
      QPainter painter(&wide);
      view.paint(painter, QRectF(140, 90, 165, 165));
    }
    EXPECT_EQ(wide.copy(140, 90, 165, 165), atOrigin) << int(effect);
  }
}

// The wax seal covers the plate and prints the count; without a count it is clipped like
// the rest, and at half opacity the seal fades as one piece.
TEST_F(MailTileViewPaintTest, WaxSealOverThePlate) {
  view.effect = BadgeEffect::wax;
  view.fireHeat = 1;
  const QPoint face(116, 34);  // on the plate, off the count's glyphs
  EXPECT_EQ(qAlpha(paint().pixel(face)), 0);
  view.setBadgeText(QStringLiteral("5"));
  const int opaque = qAlpha(paint().pixel(face));
  EXPECT_EQ(opaque, 255);
  view.setBadgeOpacity(0.5);
  EXPECT_NEAR(qAlpha(paint().pixel(face)), 128, 2);
}

}  // namespace
}  // namespace kd
