// The shadow under a style's emblem: none, black, or the emblem's average colour.
#pragma once

#include "json/EnumCases.h"

#include <span>

namespace kd {

enum class EmblemShadow { none, neutral, layerColor };
constexpr EnumCase<EmblemShadow> kEmblemShadowCases[] = {
    {EmblemShadow::none, "None"},
    {EmblemShadow::neutral, "Neutral"},
    {EmblemShadow::layerColor, "Layer Color"},
};
constexpr std::span<const EnumCase<EmblemShadow>> enumCases(EmblemShadow) { return kEmblemShadowCases; }

}  // namespace kd
