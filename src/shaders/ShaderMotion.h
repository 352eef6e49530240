// When an animated finish (a shader or the decorations) moves.
#pragma once

#include "json/EnumCases.h"

#include <span>

namespace kd {

enum class ShaderMotion { automatic, interaction, always, still };
constexpr EnumCase<ShaderMotion> kShaderMotionCases[] = {
    {ShaderMotion::automatic, "Automatic"},
    {ShaderMotion::interaction, "On Interaction"},
    {ShaderMotion::always, "Always Animate"},
    {ShaderMotion::still, "Still"},
};
constexpr std::span<const EnumCase<ShaderMotion>> enumCases(ShaderMotion) { return kShaderMotionCases; }

}  // namespace kd
