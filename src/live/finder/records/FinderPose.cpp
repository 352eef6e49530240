/*
 * Computes the pose of the face from the time, the pointer and the face's switches, keeping no
 * state between calls. The live pose takes the first case that applies: a copy, then reduced
 * motion, then gaze, blinks and idle moves added together. The greeting is a single sequence that
 * has come to rest by 2.8 s.
 */
#include "live/finder/records/FinderPose.h"

#include "live/finder/records/FinderFace.h"

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

// A smooth rise from 0 to 1 and back for a ≤ 1.
double bump(double a) {
  // Negative input is clamped, so anything outside a bump's width gives 0; halfway up, 0.5 gives
  // 0.5.
  const double b = std::max(0.0, a);
  return b * b * (3 - 2 * b);
}

// The bump centred at `centre` with half-width `half` at `u`: 0 outside, 1 at the centre.
double bumpAt(double u, double centre, double half) { return bump(1 - std::abs(u - centre) / half); }

}  // namespace

FinderPose livePose(const FinderFace& face, const QRectF& frame, double time, bool copying,
                    const FinderPoseInputs& inputs) {
  // Decided before Reduce Motion: a copy shows even when motion is reduced.
  if (copying && face.reactsToCopy.value_or(true)) return {.x = -0.24, .y = 0.48, .concentrating = true};
  if (inputs.reduceMotion) return {};
  FinderPose pose;
  if (face.followsPointer && !frame.isEmpty()) {
    const double dx = inputs.pointer.x() - frame.center().x();
    const double dy = frame.center().y() - inputs.pointer.y();
    // Being positive, it prevents division by zero and keeps each gaze axis within ±1. For a tile
    // 64 wide it is 35, so a pointer 72 to the left gives -72/107, about -0.67.
    const double reach = std::max(0.5 * frame.width(), 35.0);
    const double scale = std::hypot(dx, dy) + reach;
    pose.x = dx / scale;
    pose.y = dy / scale;
  }
  if (face.blinks) {
    const double t = std::fmod(time, 13.7);
    for (const double centre : {2.1, 6.9, 7.24, 12.2}) {
      // The maximum keeps the strongest blink. Those at 6.9 and 7.24 make a double blink: midway
      // both are 0.17 away, beyond 0.13, so the eyes open fully between them.
      pose.closed = std::max(pose.closed, 1 - std::abs(t - centre) / 0.13);
    }
  }
  if (face.idles) {
    const double u = std::fmod(time, 36.0);
    const double hop1 = bumpAt(u, 13.0, 0.42), hop2 = bumpAt(u, 13.8, 0.34);
    const double glance1 = bumpAt(u, 5.0, 1.1), glance2 = bumpAt(u, 23.0, 1.2);
    const double stretch = bumpAt(u, 31.0, 1.3);
    pose.bob = 2.6 * (hop1 + 0.55 * hop2);
    pose.x += 0.6 * glance1 - 0.35 * glance2;
    pose.y -= 0.4 * glance1;
    pose.lift = 1.5 * glance2 + stretch;
    pose.tilt = 0.08 * glance2 - 0.1 * glance1;
    pose.wink = face.blinks ? bumpAt(u, 23.0, 0.28) : 0;
  }
  return pose;
}

FinderPose greetingPose(const FinderFace& face, double time, bool reduceMotion) {
  if (reduceMotion) return {};
  const double a = bumpAt(time, 1.5, 1.1), b = bumpAt(time, 2.45, 0.35);
  FinderPose pose;
  if (face.idles) {
    pose.x = 0.55 * a;
    pose.lift = 2.2 * a;
    pose.tilt = 0.11 * a;
    pose.bob = 1.8 * b;
  }
  if (face.blinks) pose.closed = bumpAt(time, 0.65, 0.16);
  return pose;
}

}  // namespace kd
