/*
 * Answers questions about a style from its row in the style table and cuts the list of styles in
 * two by position. The cut is right only while the table keeps the basic styles first and
 * kAppIconRewardCount matches the number of reward rows.
 */
#include "settings/AppIconStyle.h"

#include <array>
#include <utility>

namespace kd {
namespace {

constexpr auto kAll = [] {
  std::array<AppIconStyle, std::size(kAppIconStyleCases)> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = kAppIconStyleCases[i].value;
  return all;
}();
// 20 rows less 14 rewards leaves 6. A reward row added without raising the count would give 7 and
// turn mixtape into a basic style.
constexpr std::size_t kBasicCount = kAll.size() - kAppIconRewardCount;

// Names stored by earlier versions; a "study" name follows the finish of the same name,
// and the two whose finish no style wears fall back to clear glass.
constexpr std::pair<std::string_view, AppIconStyle> kLegacyNames[] = {
    {"glyph", AppIconStyle::glass},           {"studyBrushedMetal", AppIconStyle::brushedMetal},
    {"studyGold", AppIconStyle::goldRush},    {"studyMarble", AppIconStyle::marble},
    {"studyWood", AppIconStyle::wood},        {"studyCeramic", AppIconStyle::porcelain},
    {"studyWater", AppIconStyle::water},      {"studyPaper", AppIconStyle::glass},
    {"studyEmbroidery", AppIconStyle::glass},
};

}  // namespace

std::string_view title(AppIconStyle style) { return enumRow(style)->title; }

std::optional<ShaderEffect> shader(AppIconStyle style) { return enumRow(style)->shader; }

std::optional<std::string_view> requirement(AppIconStyle style) {
  const std::string_view text = enumRow(style)->requirement;
  return text.empty() ? std::nullopt : std::optional(text);
}

bool moves(AppIconStyle style) { return style == AppIconStyle::animated || isReward(style); }

// Both spans view a constant with static storage, so callers may keep them.
std::span<const AppIconStyle> basicStyles() { return std::span(kAll).first(kBasicCount); }

std::span<const AppIconStyle> rewardStyles() { return std::span(kAll).subspan(kBasicCount); }

std::optional<AppIconStyle> appIconPreference(std::string_view stored) {
  // "studyGold" is found here and gives goldRush; "goldRush" passes through and is matched as a
  // raw value.
  for (const auto& [name, style] : kLegacyNames) {
    if (name == stored) return style;
  }
  return enumFromRaw<AppIconStyle>(stored);
}

}  // namespace kd
