/*
 * Computes a gauge's level and splash from a ramp's start time, and eases a slope exponentially;
 * neither function keeps state between calls.
 */
#include "water/WaterFillRamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {

WaterFillRamp::Sample WaterFillRamp::sample(double now, float target) const {
  if (std::abs(target - to) >= 0.0001f) return {target, 0};
  const double g = std::clamp((now - started) / duration, 0.0, 1.0);
  if (!(g < 1)) return {target, 0};
  const double pi = std::numbers::pi;
  return {static_cast<float>(from + (to - from) * g * g * (3 - 2 * g)),
          static_cast<float>((1 - g) * std::sin(pi * g) * std::sin(3 * pi * g))};
}

double easedSlope(double slope, double roll, double dt) {
  if (!std::isfinite(roll)) roll = 0;
  if (!std::isfinite(slope)) slope = 0;
  // A negative step counts as 0, and from 0.1 s on the share stays at 1 − e^−0.9.
  const double k = dt < 0.1 ? 1 - std::exp(-9 * std::max(dt, 0.0)) : 1 - std::exp(-0.9);
  return slope + k * (roll - slope);
}

}  // namespace kd
