// The inputs of the frames an AI tile shows: the tile rebuilds its frames only when they
// change, and keeps a thinking strip while the new inputs still match it.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"

#include <optional>

namespace kd {

struct AssistantRenderState {
  Style style;  // the profile's full style, labels included
  std::optional<double> percent;
  std::optional<WeeklyCountdown> countdown;
  bool thinking = false;
  bool motion = false;  // motion is not reduced
  double tilt = 0;      // a multiple of 0.05

  // A strip made for this state can stand for `other`: all equal but the countdown,
  // which counts only when the style's labels are drawn into the strip.
  bool matchesFrames(const AssistantRenderState& other) const;
  bool operator==(const AssistantRenderState&) const = default;
};

// The water tilt for a sensor roll: steps of 0.05, halves away from zero, so that sensor
// noise does not ask for new strips; 0 for a roll that is not finite.
double quantizedTilt(double roll);

}  // namespace kd
