// The looks the program's own app icon can wear: six basic styles every user has and
// fourteen reward styles, each a shader finish over the program's own artwork. The one
// table every part of the app icon reads; a style is stored by its raw value.
#pragma once

#include "json/EnumCases.h"
#include "shaders/ShaderEffect.h"

#include <optional>
#include <span>
#include <string_view>

namespace kd {

enum class AppIconStyle {
  original,
  glass,
  animated,
  flat,
  ink,
  chalk,
  mixtape,
  spotlight,
  brushedMetal,
  liquidGlass,
  goldRush,
  brass,
  marble,
  wood,
  stone,
  porcelain,
  nightShift,
  water,
  lightLeather,
  prism
};

// One style's row: raw value, title, its finish and the sentence that tells how it
// unlocks (both absent for a basic style).
struct AppIconStyleCase {
  AppIconStyle value;
  std::string_view raw;
  std::string_view title;
  std::optional<ShaderEffect> shader;
  std::string_view requirement;
};

inline constexpr AppIconStyleCase kAppIconStyleCases[] = {
    {AppIconStyle::original, "original", "Half Glass", {}, {}},
    {AppIconStyle::glass, "glass", "Clear Glass", {}, {}},
    {AppIconStyle::animated, "animated", "Animated", {}, {}},
    {AppIconStyle::flat, "flat", "Spectrum", {}, {}},
    {AppIconStyle::ink, "ink", "Ink", {}, {}},
    {AppIconStyle::chalk, "chalk", "Chalk", {}, {}},
    {AppIconStyle::mixtape, "mixtape", "Mixtape", ShaderEffect::foil, "Apply 3 different shaders"},
    {AppIconStyle::spotlight, "spotlight", "Spotlight", ShaderEffect::chrome, "Share to Vitrinelle"},
    {AppIconStyle::brushedMetal, "brushedMetal", "Brushed Metal", ShaderEffect::brushedMetal, "Add a custom icon"},
    {AppIconStyle::liquidGlass, "liquidGlass", "Liquid Glass", ShaderEffect::glass, "Import your own artwork"},
    {AppIconStyle::goldRush, "goldRush", "Gold Rush", ShaderEffect::gold, "Share 10 creations to Vitrinelle"},
    {AppIconStyle::brass, "brass", "Brass", ShaderEffect::brass, "Add a badge effect"},
    {AppIconStyle::marble, "marble", "Carved Marble", ShaderEffect::marble, "Contribute an icon to the library"},
    {AppIconStyle::wood, "wood", "Wood Inlay", ShaderEffect::wood, "Add a decoration"},
    {AppIconStyle::stone, "stone", "Stone", ShaderEffect::stone, "Contribute 5 icons to the library"},
    {AppIconStyle::porcelain, "porcelain", "Porcelain", ShaderEffect::ceramic, "Save a Look"},
    {AppIconStyle::nightShift, "nightShift", "Night Shift", ShaderEffect::neon, "Add a Live Icon"},
    {AppIconStyle::water, "water", "Water", ShaderEffect::water, "Add a music Live Icon"},
    {AppIconStyle::lightLeather, "lightLeather", "Light Leather", ShaderEffect::lightLeather,
     "Save a Look with a shader and decoration"},
    {AppIconStyle::prism, "prism", "Prism", ShaderEffect::stainedGlass, "Receive 100 hearts on Vitrinelle"},
};
constexpr std::span<const AppIconStyleCase> enumCases(AppIconStyle) { return kAppIconStyleCases; }

inline constexpr int kAppIconRewardCount = 14;

std::string_view title(AppIconStyle style);
std::optional<ShaderEffect> shader(AppIconStyle style);
// The sentence the user reads for a reward style; none for a basic style.
std::optional<std::string_view> requirement(AppIconStyle style);
// Whether the icon moves at all: the frame sequence and every shader finish.
bool moves(AppIconStyle style);
inline bool isReward(AppIconStyle style) { return shader(style).has_value(); }

// The six basic styles, then the fourteen rewards, each in declaration order.
std::span<const AppIconStyle> basicStyles();
std::span<const AppIconStyle> rewardStyles();

// A stored name as a style: the names earlier versions stored first, then the raw
// values, exactly and case-sensitively; none for anything else.
std::optional<AppIconStyle> appIconPreference(std::string_view stored);

}  // namespace kd
