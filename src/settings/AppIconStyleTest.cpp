/*
 * Holds the style table against a second copy written out by hand, then checks how stored names
 * are read. The lookups, the order of the styles and the division into basic and reward styles are
 * all tested from the same rows.
 */
#include "settings/AppIconStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace kd {
namespace {

using S = AppIconStyle;
using E = ShaderEffect;

// The rows repeat the table on purpose: a changed raw value would no longer match the names users
// have stored, and a moved row would shift the border between basic styles and rewards.
TEST(AppIconStyle, TwentyStylesBasicsThenRewards) {
  const struct {
    S style;
    const char* raw;
    const char* title;
    std::optional<E> effect;
    const char* requirement;  // null: a basic style
    bool moves;
  } rows[] = {
      {S::original, "original", "Half Glass", {}, nullptr, false},
      {S::glass, "glass", "Clear Glass", {}, nullptr, false},
      {S::animated, "animated", "Animated", {}, nullptr, true},
      {S::flat, "flat", "Spectrum", {}, nullptr, false},
      {S::ink, "ink", "Ink", {}, nullptr, false},
      {S::chalk, "chalk", "Chalk", {}, nullptr, false},
      {S::mixtape, "mixtape", "Mixtape", E::foil, "Apply 3 different shaders", true},
      {S::spotlight, "spotlight", "Spotlight", E::chrome, "Share to Vitrinelle", true},
      {S::brushedMetal, "brushedMetal", "Brushed Metal", E::brushedMetal, "Add a custom icon", true},
      {S::liquidGlass, "liquidGlass", "Liquid Glass", E::glass, "Import your own artwork", true},
      {S::goldRush, "goldRush", "Gold Rush", E::gold, "Share 10 creations to Vitrinelle", true},
      {S::brass, "brass", "Brass", E::brass, "Add a badge effect", true},
      {S::marble, "marble", "Carved Marble", E::marble, "Contribute an icon to the library", true},
      {S::wood, "wood", "Wood Inlay", E::wood, "Add a decoration", true},
      {S::stone, "stone", "Stone", E::stone, "Contribute 5 icons to the library", true},
      {S::porcelain, "porcelain", "Porcelain", E::ceramic, "Save a Look", true},
      {S::nightShift, "nightShift", "Night Shift", E::neon, "Add a Live Icon", true},
      {S::water, "water", "Water", E::water, "Add a music Live Icon", true},
      {S::lightLeather, "lightLeather", "Light Leather", E::lightLeather, "Save a Look with a shader and decoration",
       true},
      {S::prism, "prism", "Prism", E::stainedGlass, "Receive 100 hearts on Vitrinelle", true},
  };
  const std::vector<S> all = allCases<S>();
  // Must stop the test on a mismatch, because the loop uses one index for both lists and would run
  // past the end of the shorter rows.
  ASSERT_EQ(all.size(), std::size(rows));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(all[i], row.style);
    EXPECT_EQ(rawValue(row.style), row.raw);
    EXPECT_EQ(enumFromRaw<S>(row.raw), row.style);
    EXPECT_EQ(title(row.style), row.title);
    EXPECT_EQ(shader(row.style), row.effect);
    EXPECT_EQ(requirement(row.style).has_value(), row.requirement != nullptr);
    // A basic style has neither a text to compare with nor a requirement to dereference.
    if (row.requirement) {
      EXPECT_EQ(*requirement(row.style), row.requirement);
    }
    EXPECT_EQ(moves(row.style), row.moves);
    // A null requirement marks the row as basic and so decides which list must contain the style.
    const auto& kind = row.requirement ? rewardStyles() : basicStyles();
    EXPECT_NE(std::ranges::find(kind, row.style), kind.end());
  }
  // Each style was found in its own list above, so sizes that add up to the total, 6 + 14 = 20,
  // leave no room for a style that is in both or listed twice.
  ASSERT_EQ(basicStyles().size() + rewardStyles().size(), all.size());
  // The two neighbours of the border, which would change if the reward count were off by one.
  EXPECT_EQ(basicStyles().back(), S::chalk);
  EXPECT_EQ(rewardStyles().front(), S::mixtape);
}

// An old name and a raw value may lead to the same style, as studyGold and goldRush do. Matching
// is exact: "Mixtape" is the title of a style, but only "mixtape" is its stored name.
TEST(AppIconStyle, PreferenceReadsLegacyNamesAndExactRawValues) {
  const struct {
    const char* stored;
    std::optional<S> style;
  } cases[] = {
      {"goldRush", S::goldRush},
      {"studyGold", S::goldRush},
      {"glyph", S::glass},
      {"studyPaper", S::glass},
      {"studyEmbroidery", S::glass},
      {"studyMarble", S::marble},
      {"studyCeramic", S::porcelain},
      {"nightShift", S::nightShift},
      // Titles, capitals and nothing are no names.
      {"Animated", std::nullopt},
      {"MIXTAPE", std::nullopt},
      {"Mixtape", std::nullopt},
      {"Half Glass", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(appIconPreference(c.stored), c.style) << c.stored;
}

}  // namespace
}  // namespace kd
