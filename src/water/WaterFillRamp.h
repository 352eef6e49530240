// The animated change of a water gauge's level, with the splash it makes, and the
// surface slope easing towards the laptop's roll.
#pragma once

namespace kd {

struct WaterFillRamp {
  static constexpr double duration = 0.9;  // seconds, the usage change's own

  float from = 0;
  float to = 0;
  double started = 0;  // media time

  struct Sample {
    float level = 0;
    float kick = 0;
  };
  // The level and splash at `now` for the scene's current `target`: smoothstep from
  // `from` to `to`, then the target; a ramp whose `to` is not the target (it is stale)
  // gives the target and no splash.
  Sample sample(double now, float target) const;
};

// The slope after `dt` seconds moving towards `roll` (not finite: 0). A frame after a
// long pause moves only as far as one after 0.1 s.
double easedSlope(double slope, double roll, double dt);

}  // namespace kd
