/*
 * Every result follows from the time the caller passes in; no clock is read here. Only HoverLift
 * keeps state: setHovered stores two scales and a start time, which scale and moving then read.
 */
#include "editor/CardMotion.h"

#include "artwork/compositor/EaseOut.h"

#include <algorithm>
#include <cmath>

namespace kd {

std::optional<int> stripFrame(double elapsed, double fps, int count) {
  if (count <= 0) return std::nullopt;
  // Wide enough for long times before the wrap: 1000 s at 8 fps is frame 8000, and 8000 % 7 shows
  // frame 6.
  const auto frame = static_cast<long long>(std::trunc(fps * std::max(0.0, elapsed)));
  return static_cast<int>(frame % count);
}

std::vector<int> evenFrames(int count) {
  std::vector<int> kept;
  for (int i = 0; i < count; i += 2) kept.push_back(i);
  return kept;
}

std::optional<double> shinePosition(double elapsed) {
  // Progress within the current round: 5.25 s is 0.65 s into the second, so p is 0.5 and the band
  // stands at 0.5.
  const double p = std::fmod(std::max(0.0, elapsed), 4.6) / 1.3;
  if (p >= 1) return std::nullopt;
  return 1.8 * p - 0.4;
}

void HoverLift::setHovered(bool hovered, double now, bool reduceMotion) {
  // Must come first: scale reads the old to_ and start_, and taking its value as the new origin
  // keeps a reversal in mid-flight from jumping.
  from_ = scale(now, reduceMotion);
  to_ = hovered ? kScale : 1;
  start_ = now;
}

double HoverLift::scale(double now, bool reduceMotion) const {
  if (reduceMotion) return 1;
  return from_ + (to_ - from_) * easeOut((now - start_) / kSeconds);
}

bool HoverLift::moving(double now) const { return from_ != to_ && now < start_ + kSeconds; }

}  // namespace kd
