/*
 * Checks both halves of a look's life, taking it from one style and laying it on another, and then
 * its stored form. Most styles come from withTreatment(), which fills in more than any one mode
 * uses, so the tests can tell what a mode carries from what it must leave behind. Style fields are
 * compared with the untouched target, since applying() returns a new style.
 */
#include "looks/SavedLook.h"

#include "json/JsonFile.h"
#include "testing/JsonFixture.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

const ColorReplacement kRedToBlue{InkColor{1, 0, 0}, InkColor{0, 0, 1}, 0.4};
const InkColor kInk{0.2, 0.1, 0.3};

// Sets the tint, blend, hue and replacements whatever the mode, so that a look lacking them shows
// that they were dropped, not that they were never there.
Style withTreatment(ArtworkColorMode mode) {
  Style style;
  style.artworkTint = AnimationTint{0.9, 0.3, 0.1};
  style.artworkBlend = ArtworkBlend::overlay;
  style.hue = 120;
  ArtworkTreatment treatment;
  treatment.mode = mode;
  treatment.replacements = {kRedToBlue, kRedToBlue};
  treatment.dark = kInk;
  style.setCurrentTreatment(treatment);
  return style;
}

TEST(SavedLook, TakingALookKeepsOnlyTheTransferableParts) {
  // Each row gives the style's mode, then the expected flag, the look's mode and whether the three
  // tint fields are present. Replace is the one mode that changes: it becomes original with the
  // flag set.
  const struct {
    ArtworkColorMode mode;
    bool keeps;
    ArtworkColorMode lookMode;
    bool tinted;
  } cases[] = {
      {ArtworkColorMode::replace, true, ArtworkColorMode::original, false},
      {ArtworkColorMode::tint, false, ArtworkColorMode::tint, true},
      {ArtworkColorMode::inks, false, ArtworkColorMode::inks, false},
      {ArtworkColorMode::original, false, ArtworkColorMode::original, false},
  };
  for (const auto& c : cases) {
    Style style = withTreatment(c.mode);
    style.customIcon = QByteArray("png");
    style.emblem = QByteArray("png");
    const SavedLook look = SavedLook::from("Ocean", style);
    EXPECT_EQ(look.name, "Ocean");
    EXPECT_EQ(look.keepsTargetColors, c.keeps);
    EXPECT_EQ(look.treatment.mode, c.lookMode);
    EXPECT_TRUE(look.treatment.replacements.empty());
    EXPECT_EQ(look.treatment.dark, kInk);
    EXPECT_EQ(look.tint.has_value(), c.tinted);
    EXPECT_EQ(look.blend.has_value(), c.tinted);
    EXPECT_EQ(look.hue.has_value(), c.tinted);
  }
  // Same name and same style, yet two looks, because each taking draws its own id.
  EXPECT_NE(SavedLook::from("a", Style{}).id, SavedLook::from("a", Style{}).id);
}

TEST(SavedLook, TheShaderIsTakenWithAutomaticMotion) {
  Style style;
  // Still motion and a strength of 0.3 go in; only the motion may come out changed.
  style.iconShader = IconShader{ShaderEffect::crt, 0.3, ShaderMotion::still};
  EXPECT_EQ(SavedLook::from("CRT", style).shader, (IconShader{ShaderEffect::crt, 0.3, ShaderMotion::automatic}));
  EXPECT_EQ(SavedLook::from("None", Style{}).shader, std::nullopt);
}

TEST(SavedLook, ApplyingKeepsTheTargetsOwnParts) {
  Style target = withTreatment(ArtworkColorMode::replace);
  target.dressUp = DressUp{.lights = true};
  // Even a default shader counts as present, which lets the test see it removed.
  target.iconShader = IconShader{};
  target.customIcon = QByteArray("png");

  // A tint look without a hue clears the target's hue but keeps its replacements.
  SavedLook tint = SavedLook::from("Tint", withTreatment(ArtworkColorMode::tint));
  // Cleared by hand, because a look taken from this style carries its hue of 120.
  tint.hue.reset();
  Style result = tint.applying(target);
  EXPECT_EQ(result.hue, std::nullopt);
  EXPECT_EQ(result.artworkTint, tint.tint);
  EXPECT_EQ(result.treatment->mode, ArtworkColorMode::tint);
  EXPECT_EQ(result.treatment->replacements, target.treatment->replacements);
  EXPECT_EQ(result.dressUp, target.dressUp);   // the look has no decorations
  EXPECT_EQ(result.iconShader, std::nullopt);  // the look has no shader
  EXPECT_EQ(result.customIcon, target.customIcon);

  // An inks look leaves the tint fields alone.
  const SavedLook inks = SavedLook::from("Inks", withTreatment(ArtworkColorMode::inks));
  // Starts from the original target again, not from the tint result, so the hue expected below is
  // the target's 120.
  result = inks.applying(target);
  EXPECT_EQ(result.treatment->mode, ArtworkColorMode::inks);
  EXPECT_EQ(result.hue, target.hue);

  // A look taken in Replace Colors mode keeps the target's whole treatment and tint.
  Style tintedTarget = withTreatment(ArtworkColorMode::tint);
  SavedLook keeps = SavedLook::from("Keep", withTreatment(ArtworkColorMode::replace));
  // Decorations are added to show that the flag holds back colours only: they still replace the
  // target's.
  keeps.dressUp = DressUp{.eyes = true};
  result = keeps.applying(tintedTarget);
  EXPECT_EQ(result.treatment, tintedTarget.treatment);
  EXPECT_EQ(result.hue, tintedTarget.hue);
  EXPECT_EQ(result.dressUp, keeps.dressUp);

  // A target without a stored treatment gets one.
  EXPECT_TRUE(SavedLook::from("Plain", Style{}).applying(Style{}).treatment.has_value());
}

TEST(SavedLook, ReadingRequiresTheCoreKeysAndDropsTheRetiredShader) {
  const std::string treatment = encodeJsonText(ArtworkTreatment{});
  // The object is left open on purpose; each case below appends its own remaining keys and the
  // closing brace.
  const std::string head = R"({"id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","name":"Old","treatment":)" + treatment;
  DecodeContext context;
  const auto look = decodeJsonText<SavedLook>(
      head + R"(,"keepsTargetColors":false,"shader":{"effect":"Rubber Stamp","strength":1,"motion":"Still"}})",
      context);
  EXPECT_EQ(look.shader, std::nullopt);
  // The dropped shader must also be reported through the context, or the caller could not tell
  // that the stored text is out of date.
  EXPECT_TRUE(context.needsRewrite);
  // The first text lacks keepsTargetColors and the second lacks treatment; neither may be filled
  // in with a default.
  for (const std::string& text : {head + "}", std::string(R"({"id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE",)") +
                                                  R"("name":"x","keepsTargetColors":true})"}) {
    EXPECT_THROW(decodeJsonText<SavedLook>(text), JsonError) << text;
  }
}

TEST(SavedLook, TheLooksFixtureRoundTrips) {
  const auto looks = testing::expectFixtureRoundTrips<std::vector<SavedLook>>(KD_LOOKS_TESTDATA "/looks.json");
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_TRUE(looks[2].keepsTargetColors);
}

}  // namespace
}  // namespace kd
