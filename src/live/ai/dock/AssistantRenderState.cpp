/*
 * Tells whether a strip made for one state fits another, and steps sensor rolls.
 */
#include "live/ai/dock/AssistantRenderState.h"

#include "artwork/compositor/UsageLabelRules.h"

#include <cmath>

namespace kd {

bool AssistantRenderState::matchesFrames(const AssistantRenderState& other) const {
  if (style != other.style || percent != other.percent || thinking != other.thinking || motion != other.motion ||
      tilt != other.tilt) {
    return false;
  }
  return hasConditionalUsage(style) || countdown == other.countdown;
}

double quantizedTilt(double roll) {
  if (!std::isfinite(roll)) return 0;
  // For a roll of 0.13, 2.6 rounds to 3, giving 0.15.
  return std::round(roll * 20) / 20;
}

}  // namespace kd
