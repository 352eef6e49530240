// The looping animation an AI live icon plays while its application answers. The
// raw value is the label shown to the user and the stored JSON value.
#pragma once

#include "json/EnumCases.h"

#include <span>

namespace kd {

enum class ThinkingAnimation { none, sweep, tide, legacyTracer, tracer, continuous, radar, orbit, ripple };
constexpr EnumCase<ThinkingAnimation> kThinkingAnimationCases[] = {
    {ThinkingAnimation::none, "None"},
    {ThinkingAnimation::sweep, "Light sweep"},
    {ThinkingAnimation::tide, "Fade tide"},
    // Drawn as the continuous tracer for chat and as the classic tracer otherwise.
    {ThinkingAnimation::legacyTracer, "Glyph tracer"},
    {ThinkingAnimation::tracer, "Classic glyph tracer"},
    {ThinkingAnimation::continuous, "Continuous glyph tracer"},
    {ThinkingAnimation::radar, "Radar"},
    {ThinkingAnimation::orbit, "Orbit"},
    {ThinkingAnimation::ripple, "Ripple"},
};
constexpr std::span<const EnumCase<ThinkingAnimation>> enumCases(ThinkingAnimation) { return kThinkingAnimationCases; }

}  // namespace kd
