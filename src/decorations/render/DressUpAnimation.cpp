/*
 * Turns a stream of ticks into the values that the decorations are painted with. Each tick
 * computes gaze and light clock, then expires and adds strokes, then works out the lamp, confetti
 * and snow, and only at the end stores the results and reports whether to redraw. The time and
 * touch state of the previous tick are overwritten after those steps, because they tell a new
 * touch or a pause from a continued one.
 */
#include "decorations/render/DressUpAnimation.h"

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

// The clock stepped down to twelfths of a second, so that slow animations redraw at most
// twelve times a second whatever the owner's tick rate.
double twelfths(double now) { return std::floor(now * 12) / 12; }

}  // namespace

bool DressUpAnimation::refresh(const DressUp& s, std::optional<QRectF> capBounds, const Tick& tick) {
  const QRectF f = tick.frame;
  // The negated comparison also turns away a NaN size. A non-finite time would spoil lastRefresh_
  // and the pauses measured from it.
  if (!(f.width() > 0 && f.height() > 0) || !std::isfinite(tick.now)) return false;
  const QPointF m = tick.pointer;
  const bool inside = f.contains(m);
  const double now = tick.now;
  const bool mayRun = !tick.lowPower && !tick.onBattery;

  QPointF gaze;
  double clock = 0;
  const bool animating = !tick.reduceMotion && s.motion != ShaderMotion::still;
  if (animating) {
    if (s.eyes && inside) {
      // y up: a pointer above the centre looks up.
      const QPointF d((m.x() - f.center().x()) / f.width(), (f.center().y() - m.y()) / f.height());
      // Beyond 0.13 the vector is cut to length 1; nearer the centre it shrinks in proportion. A
      // pointer 13 pixels right in a 200 pixel frame gives 0.065 / 0.13 = 0.5, and the exact
      // centre gives 0.
      gaze = d / std::max(std::hypot(d.x(), d.y()), 0.13);
    }
    if (s.lights && s.lightPattern != LightPattern::steady &&
        (s.motion == ShaderMotion::always || inside || (s.motion == ShaderMotion::automatic && mayRun))) {
      clock = twelfths(now);
    }
  }
  const bool touching = tick.switcherSelected.value_or(inside);
  // The first accepted tick always counts as new, since lastRefresh_ starts at minus infinity.
  const bool newTouch = !touchedSnow_ || now - lastRefresh_ > 0.35;

  // Read before the expiry below, so that the tick which removes the last stroke still asks for a
  // redraw.
  const bool hadSweeps = !sweeps_.empty();
  std::erase_if(sweeps_, [&](const SnowCap::Sweep& sweep) { return now - sweep.start >= SnowCap::Sweep::lifetime; });

  if (animating && s.snowCap.value_or(false)) {
    if (tick.switcherSelected) {
      if (*tick.switcherSelected && newTouch && capBounds) {
        // For bounds at (20, 80) sized 60 by 10 the stroke runs from (33, 87) to (67, 87).
        const double y = capBounds->bottom() - 3;  // the cap's top, y up
        sweeps_.push_back({{capBounds->center().x() - 17, y}, {capBounds->center().x() + 17, y}, now});
      }
      capAnchor_.reset();
    } else if (inside) {
      const QPointF p((m.x() - f.left()) * 100 / f.width(), (f.bottom() - m.y()) * 100 / f.height());
      // A stroke starts where the pointer first came, or came back after a pause.
      const bool stroking = capAnchor_ && now - lastRefresh_ < 0.25;
      if (!stroking) {
        capAnchor_ = p;
      } else if (QLineF(*capAnchor_, p).length() > 2) {
        if (sweeps_.size() >= maxSweeps) sweeps_.erase(sweeps_.begin());
        sweeps_.push_back({*capAnchor_, p, now});
        // The anchor moves only when a stroke is added, so small moves add up until they pass 2
        // units from it.
        capAnchor_ = p;
      }
    } else {
      capAnchor_.reset();
    }
  } else {
    capAnchor_.reset();
    sweeps_.clear();
  }

  double beacon = 0.65, confetti = 0, snow = 0;
  if (!animating) {
    confettiStart_.reset();
    snowStart_.reset();
    gaze = {};
    clock = 0;
  } else {
    if (s.construction.value_or(false) &&
        (s.motion == ShaderMotion::always || touching || (s.motion == ShaderMotion::automatic && mayRun))) {
      beacon = (std::cos(twelfths(now) * 3.3) + 1) / 2;
    }
    if (s.confetti.value_or(false) && (touching || s.motion == ShaderMotion::always)) {
      if (!confettiStart_ || now - lastRefresh_ > 0.35) confettiStart_ = now;
      confetti = now - *confettiStart_;
    } else {
      confettiStart_.reset();
    }
    if (!s.snow.value_or(false)) {
      snowStart_.reset();
    } else if (s.motion == ShaderMotion::always) {
      // A three-second cycle: 3.5 s gives 0.25, 5.5 s gives 1.25 held at 1, and 6 s starts again
      // at 0.
      snow = std::min(std::fmod(now, 3.0) / 2, 1.0);
    } else {
      if (touching && newTouch) snowStart_ = now;
      if (snowStart_) {
        snow = std::min((now - *snowStart_) / 2, 1.0);
        // Clearing the start ends the run, and a touch that is merely held cannot begin another
        // because newTouch is false.
        if (snow >= 1) {
          snowStart_.reset();
          snow = 0;
        }
      }
    }
  }

  touchedSnow_ = touching;
  lastRefresh_ = now;
  // Any live stroke forces a redraw even when the other values stand still, because its age grows
  // with each tick.
  if (confetti == confettiElapsed_ && clock == phase_ && gaze == gaze_ && snow == snowPhase_ && beacon == beacon_ &&
      !hadSweeps && sweeps_.empty()) {
    return false;
  }
  confettiElapsed_ = confetti;
  phase_ = clock;
  gaze_ = gaze;
  snowPhase_ = snow;
  beacon_ = beacon;
  return true;
}

DressUpFrame DressUpAnimation::frame() const {
  // Before the first accepted tick lastRefresh_ is infinite, so the frame reports time 0 instead.
  return {.time = phase_,
          .gaze = gaze_,
          .snowPhase = snowPhase_,
          .confettiElapsed = confettiElapsed_,
          .beacon = beacon_,
          .sweeps = sweeps_,
          .now = std::isfinite(lastRefresh_) ? lastRefresh_ : 0};
}

}  // namespace kd
