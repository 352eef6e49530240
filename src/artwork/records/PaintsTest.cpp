/*
 * Covers the JSON form, gradient sampling, gradient end points and presets of the paint records.
 * Most tests walk a table of inputs and expected results, and the JSON table is run in both
 * directions so that writing and reading must agree.
 */
#include "artwork/records/Paints.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// Red falls from 1 to 0 while blue rises from 0 to 1, so at position t the red component is 1 - t
// and the blue one is t.
const AnimationTint kRedToBlue{1, 0, 0, GradientStop{0, 0, 1}, std::nullopt};

TEST(Paints, JsonKeysFollowTheFieldsAndOptionalsAreLeftOut) {
  const struct {
    AnimationTint tint;
    const char* text;
  } cases[] = {
      {AnimationTint{}, R"({"red":1,"green":1,"blue":1})"},
      {kRedToBlue, R"({"red":1,"green":0,"blue":0,"end":{"red":0,"green":0,"blue":1}})"},
      {AnimationTint{0.5, 0.25, 0, GradientStop{0.5, 0.25, 0}, GradientDirection::down},
       R"({"red":0.5,"green":0.25,"blue":0,"end":{"red":0.5,"green":0.25,"blue":0},"gradientDirection":"Down"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJsonText(c.tint), c.text);
    EXPECT_EQ(decodeJsonText<AnimationTint>(c.text), c.tint) << c.text;
  }
  // An end equal to the start is still a gradient.
  EXPECT_NE(cases[2].tint, (AnimationTint{0.5, 0.25, 0, std::nullopt, std::nullopt}));
}

TEST(Paints, DecodingRejectsMissingKeysAndUnknownRawValues) {
  for (const char* text : {R"({"red":1,"green":1})", R"({"red":1,"green":1,"blue":1,"gradientDirection":"diagonal"})",
                           R"({"tint":{"red":0,"green":0,"blue":0},"opacity":0.5,"blend":"Soft Light"})"}) {
    EXPECT_THROW(decodeJsonText<BadgeBackground>(text), JsonError) << text;
  }
  // Blue has a default in the struct, yet its key is still required; just the optional fields may
  // be absent, as the plate without a blend shows next.
  EXPECT_THROW(decodeJsonText<AnimationTint>(R"({"red":1,"green":1})"), JsonError);
  const auto plate = decodeJsonText<BadgeBackground>(R"({"tint":{"red":0,"green":0,"blue":0},"opacity":0.5})");
  EXPECT_EQ(plate.blend, std::nullopt);
  // Raw values match by exact spelling: this one decodes, while the same plate with a capital L in
  // "Light" is rejected above.
  EXPECT_EQ(
      decodeJsonText<BadgeBackground>(R"({"tint":{"red":0,"green":0,"blue":0},"opacity":0.5,"blend":"Soft light"})")
          .blend,
      ArtworkBlend::softLight);
}

TEST(Paints, ComponentsSampleAlongTheDirection) {
  AnimationTint tint = kRedToBlue;
  const struct {
    std::optional<GradientDirection> direction;
    double atX, fromTop, t;
  } cases[] = {
      {std::nullopt, 0.25, 0.75, 0.5},
      {GradientDirection::diagonal, 0.25, 0.75, 0.5},
      {GradientDirection::across, 0.25, 0.75, 0.25},
      {GradientDirection::down, 0.25, 0.75, 0.75},
      {GradientDirection::across, 2, 0, 2},
  };
  for (const auto& c : cases) {
    tint.gradientDirection = c.direction;
    // Positions are not clamped, so the last case, 2 across, gives a red of -1 and a blue of 2.
    const auto rgb = tint.components(c.atX, c.fromTop);
    EXPECT_DOUBLE_EQ(rgb[0], 1 - c.t);
    EXPECT_DOUBLE_EQ(rgb[2], c.t);
  }
  // Without an end colour the position is ignored and no arithmetic takes place, so the components
  // can be compared exactly.
  EXPECT_EQ((AnimationTint{0.1, 0.2, 0.3}.components(5, 5)), (std::array<double, 3>{0.1, 0.2, 0.3}));
}

TEST(Paints, GradientPointsRunInYUpCoordinates) {
  const QRectF rect(10, 20, 100, 50);  // minX 10, maxY 70
  const struct {
    GradientDirection direction;
    QPointF start, end;
  } cases[] = {
      {GradientDirection::across, {10, 45}, {110, 45}},
      {GradientDirection::down, {60, 70}, {60, 20}},
      {GradientDirection::diagonal, {10, 70}, {110, 20}},
  };
  for (const auto& c : cases) {
    // In y-up coordinates the top edge has the largest y, so the downward gradient starts at 70
    // and ends at 20. The middle height used by the across case is 70 - 0.5 * 50 = 45.
    const auto [start, end] = points(c.direction, rect);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST(Paints, PresetsAreDarkGreyPlates) {
  EXPECT_EQ(BadgeBackground::percentage, (BadgeBackground{AnimationTint{0.08, 0.08, 0.08}, 0.84, std::nullopt}));
  EXPECT_EQ(BadgeBackground::countdown.opacity, 0.85);
  EXPECT_EQ(BadgeBackground::banner.tint.red, 0.07);
  // QColor keeps alpha in 16 bits, so 0.55 comes back slightly rounded and needs a tolerance.
  EXPECT_NEAR(BadgeBackground::banner.color().alphaF(), 0.55, 1e-4);
}

}  // namespace
}  // namespace kd
