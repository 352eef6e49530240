/*
 * Checks the badge geometry against numbers worked out by hand on the y-up canvas, with plain
 * QSizeF values in place of measured text, so no font or painter takes part. The percentage plate
 * and the countdown box are tested by themselves first. The shared-banner tests then start from a
 * box made by countdownBox, so an error there shows up in them as well.
 */
#include "artwork/compositor/BadgeLayout.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

void expectRect(const QRectF& actual, const QRectF& expected, const char* what) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

// The plate is 26 units in from the edges its name gives: 256 - 26 - 87 = 143 on the right, (256 -
// 87) / 2 = 84.5 in the centre. The text is centred in the plate, then moved towards the canvas's
// middle by 7.5 sideways and 3 up or down: 26 + 13.5 + 7.5 = 47 and 26 + 2 + 3 = 31 at the bottom
// left.
TEST(BadgeLayout, PercentagePlateSitsByItsPositionName) {
  // A 60 × 40 text at 40 points: k = 1, plate 87 × 44.
  const struct {
    const char* corner;
    QRectF plate;
    QPointF text;
  } cases[] = {
      {"Bottom left", {26, 26, 87, 44}, {47, 31}},      {"Top right", {143, 186, 87, 44}, {149, 185}},
      {"Middle right", {143, 106, 87, 44}, {149, 108}},  // middle row: no vertical nudge
      {"Top center", {84.5, 186, 87, 44}, {98, 185}},   {"Center", {84.5, 106, 87, 44}, {98, 108}},
      {"Middle left", {26, 106, 87, 44}, {47, 108}},    {"Bottom center", {84.5, 26, 87, 44}, {98, 31}},
      {"bottom Right", {26, 26, 87, 44}, {47, 31}},  // the words are case-sensitive
  };
  for (const auto& c : cases) {
    const PercentagePlate p = percentagePlate(QSizeF(60, 40), 40, c.corner);
    EXPECT_EQ(p.scale, 1);
    expectRect(p.plate, c.plate, c.corner);
    EXPECT_NEAR(p.textOrigin.x(), c.text.x(), 1e-9) << c.corner;
    EXPECT_NEAR(p.textOrigin.y(), c.text.y(), 1e-9) << c.corner;
  }
}

// The scale is the limit over the width, at most 1. The padding of 27 and 4 is not scaled, so the
// 236-wide text gets a plate 118 + 27 = 145 wide and 20 + 4 = 24 high.
TEST(BadgeLayout, PercentageTextShrinksToItsMaximumWidth) {
  const struct {
    double width, fontSize, scale, plateWidth;
  } cases[] = {
      {236, 40, 0.5, 118 + 27},  // up to 55 points the limit is 118
      {346, 56, 0.5, 173 + 27},  // above 55 points it is 173
      {346, 55, 118.0 / 346, 118 + 27},
      {100, 56, 1, 127},
  };
  for (const auto& c : cases) {
    const PercentagePlate p = percentagePlate(QSizeF(c.width, 40), c.fontSize, "Bottom left");
    EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.width;
    EXPECT_NEAR(p.plate.width(), c.plateWidth, 1e-9) << c.width;
    EXPECT_NEAR(p.plate.height(), 40 * c.scale + 4, 1e-9) << c.width;
  }
  EXPECT_DOUBLE_EQ(percentagePlate(QSizeF(150, 40), 40, "Bottom left").scale, 118.0 / 150);
}

// Padding grows with the size: the pie is 1.18 × 32 = 37.76 wide, the label 100 + 0.48 × 32 =
// 115.36. The box sits 38 units in, so a pie on the right starts at 218 - 37.76 = 180.24, while
// its plate carries on to the canvas edge and is 75.76 wide.
TEST(BadgeLayout, CountdownBoxFollowsModeSizeAndPosition) {
  const struct {
    CountdownMode mode;
    double size;
    QSizeF text;
    const char* position;
    bool banner;
    double width, height, scale;
    QPointF origin;
    QRectF plate;
  } cases[] = {
      {CountdownMode::pie, 32, {100, 30}, "Top right", false, 37.76, 32, 1, {180.24, 186}, {180.24, 186, 75.76, 70}},
      {CountdownMode::label, 32, {100, 30}, "Bottom left", false, 115.36, 33.84, 1, {38, 38}, {0, 0, 153.36, 71.84}},
      {CountdownMode::combined, 32, {100, 20}, "Center", false, 142.88, 32, 1, {56.56, 112}, {56.56, 112, 142.88, 32}},
      {CountdownMode::combined, 32, {100, 20}, "Center", true, 142.88, 32, 1, {56.56, 112}, {0, 112, 256, 32}},
      {CountdownMode::label,
       32,
       {300, 30},
       "Top center",
       false,
       315.36,
       33.84,
       180 / 315.36,
       {38, 218 - 33.84 * 180 / 315.36},
       {38, 218 - 33.84 * 180 / 315.36, 180, 256 - (218 - 33.84 * 180 / 315.36)}},
  };
  for (const auto& c : cases) {
    const CountdownBox box = countdownBox(c.mode, c.size, c.text, c.position, c.banner);
    EXPECT_NEAR(box.width, c.width, 1e-9) << c.position;
    EXPECT_NEAR(box.height, c.height, 1e-9) << c.position;
    EXPECT_NEAR(box.scale, c.scale, 1e-12) << c.position;
    EXPECT_NEAR(box.origin.x(), c.origin.x(), 1e-9) << c.position;
    EXPECT_NEAR(box.origin.y(), c.origin.y(), 1e-9) << c.position;
    expectRect(box.plate, c.plate, c.position);
  }
}

TEST(BadgeLayout, BannerIsSharedOnlyInOneRowOnOppositeSides) {
  // One box serves all the cases although it was made for "Bottom left": the row and side have to
  // come from the position passed in.
  const CountdownBox pie = countdownBox(CountdownMode::pie, 32, {}, "Bottom left", false);
  const struct {
    const char* position;
    const char* corner;
    double percentWidth;
    bool banner, shared;
  } cases[] = {
      {"Bottom left", "Bottom right", 60, false, false},  // 37.76 + 60 + 27 < 176
      {"Bottom left", "Bottom right", 60, true, true},
      {"Bottom left", "Bottom right", 120, false, true},  // 37.76 + 118 + 27 ≥ 176
      {"Top right", "Top left", 120, false, true},
      {"Top right", "Bottom left", 120, true, false},  // different rows
      {"Top center", "Top left", 120, true, false},    // not opposite sides
      {"Bottom left", "Bottom left", 120, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sharesBanner(pie, c.position, c.corner, c.percentWidth, 40, c.banner), c.shared)
        << c.position << " / " << c.corner << " " << c.percentWidth;
  }
}

TEST(BadgeLayout, SharedBannerPlacesBothLabelsAndSplitsTheRegions) {
  const CountdownBox pie = countdownBox(CountdownMode::pie, 32, {}, "Bottom left", false);
  // Percentage 60 wide at 40 points with cap height 28 and descender −9; the band is
  // max(28, 0.88 × 32) + 16 = 44.16 high.
  const SharedBanner bottom = sharedBanner(pie, "Bottom left", "Bottom right", 60, 40, 28, -9);
  // 31 units of margin plus the 44.16 band, whose middle is at 31 + 22.08 = 53.08.
  expectRect(bottom.rect, {0, 0, 256, 75.16}, "bottom banner");
  EXPECT_NEAR(bottom.percentOrigin.x(), 154, 1e-9);  // right-aligned to 214
  // The capitals are centred on the band: the baseline lies half the cap height, 14, under its
  // middle, and the line box ends another 9 lower.
  EXPECT_NEAR(bottom.percentOrigin.y(), 53.08 - 14 - 9, 1e-9);
  EXPECT_NEAR(bottom.countdownOrigin.x(), 42 - 0.24 * 32, 1e-9);  // content starts at 42
  EXPECT_NEAR(bottom.countdownOrigin.y(), 53.08 - 16, 1e-9);
  // The regions meet halfway between the labels: the pie's content ends at 42 + 22.4 = 64.4, the
  // percentage starts at 154, and (64.4 + 154) / 2 = 109.2.
  expectRect(bottom.resetRegion, {0, 0, 109.2, 75.16}, "reset on the left");
  expectRect(bottom.percentageRegion, {109.2, 0, 146.8, 75.16}, "percentage on the right");

  const SharedBanner top = sharedBanner(pie, "Top right", "Top left", 60, 40, 28, -9);
  expectRect(top.rect, {0, 225 - 44.16, 256, 75.16}, "top banner");
  EXPECT_NEAR(top.percentOrigin.x(), 42, 1e-9);
  EXPECT_NEAR(top.countdownOrigin.x(), 214 - 22.4 - 0.24 * 32, 1e-9);
  expectRect(top.percentageRegion, {0, 225 - 44.16, 146.8, 75.16}, "percentage on the left");

  // Labels wider than 163 units together are fitted into them; narrower ones keep their size.
  const CountdownBox label = countdownBox(CountdownMode::label, 32, {100, 30}, "Bottom left", false);
  const SharedBanner fitted = sharedBanner(label, "Bottom left", "Bottom right", 120, 56, 28, -9);
  // The percentage takes 120, within the limit of 173 at 56 points, and the label 100 without its
  // padding: 220 together.
  EXPECT_NEAR(fitted.percentScale, 163.0 / 220, 1e-12);
  EXPECT_NEAR(fitted.countdownScale, 163.0 / 220, 1e-12);
  // At 40 points the 163 is first cut to 118, and 118 + 22.4 = 140.4 fits.
  EXPECT_EQ(sharedBanner(pie, "Bottom left", "Bottom right", 163, 40, 28, -9).countdownScale, 1);
}

}  // namespace
}  // namespace kd
