#include "live/browsers/records/SafariNeedleMotion.h"

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

constexpr double kCruise = -235;        // degrees per second while loading
constexpr double kSpinUp = 0.3;         // time constant of the spin-up, seconds
constexpr double kCoast = 0.1;          // brief coast after a stop, seconds
constexpr double kRest = 1.8;           // the needle rests from here on, seconds
constexpr double kDamping = 5.9;        // of the swing onto the rest angle, per second
constexpr double kFrequency = 5.6;      // of that swing, radians per second
constexpr double kWaveLife = 3.4;       // a disturbance rings down within this, seconds
constexpr double kWaveDecay = 2.05;     // per second
constexpr double kWaveFrequency = 6.1;  // radians per second

}  // namespace

void SafariNeedleMotion::setLoading(bool loading, double time) {
  // A clock that is not a number cannot start a motion that must end.
  if (loading == driving_ || !std::isfinite(time)) return;
  const Pose now = pose(time);
  origin_ = std::fmod(now.angle, 360.0);
  velocity_ = now.speed;
  driving_ = loading;
  changedAt_ = time;
  // std::round rounds halves away from zero, as the whole turn nearest the coast wants.
  target_ = 360 * std::round((0.16 * velocity_ + origin_) / 360);
  const double strength = loading ? 1.0 : -std::clamp(std::abs(velocity_) / 225, 0.16, 1.0);

  std::array<Disturbance, 3> kept{};
  int count = 0;
  for (int i = 0; i < disturbanceCount_; ++i) {
    if (time - disturbances_[i].time < kWaveLife) kept[count++] = disturbances_[i];
  }
  kept[count++] = {time, strength};
  const int first = std::max(0, count - 2);
  disturbanceCount_ = count - first;
  for (int i = 0; i < disturbanceCount_; ++i) disturbances_[i] = kept[first + i];
}

SafariNeedleMotion::Pose SafariNeedleMotion::pose(double time) const {
  Pose pose;
  if (!changedAt_) return pose;
  const double s = std::max(0.0, time - *changedAt_);
  const double w = velocity_;
  if (driving_) {
    const double e = std::exp(-s / kSpinUp);
    pose.speed = (w - kCruise) * e + kCruise;
    pose.angle = origin_ + kCruise * s + kSpinUp * (w - kCruise) * (1 - e);
  } else if (s < kCoast) {
    pose.speed = w * (1 - 3 * s);
    pose.angle = origin_ + w * s * (1 - 1.5 * s);
  } else if (s < kRest) {
    const double u = s - kCoast;
    const double a = origin_ + 0.085 * w - target_;
    const double b = (kDamping * a + 0.7 * w) / kFrequency;
    const double decay = std::exp(-kDamping * u);
    const double c = std::cos(kFrequency * u);
    const double sn = std::sin(kFrequency * u);
    pose.angle = target_ + decay * (a * c + b * sn);
    pose.speed = decay * (kFrequency * (b * c - a * sn) - kDamping * (a * c + b * sn));
  }
  for (int i = 0; i < disturbanceCount_; ++i) {
    const double age = std::max(0.0, time - disturbances_[i].time);
    if (age >= kWaveLife) continue;
    pose.heel += disturbances_[i].strength * std::exp(-kWaveDecay * age) * std::sin(kWaveFrequency * age);
    pose.waves[i] = age;
    pose.strengths[i] = disturbances_[i].strength;
  }
  return pose;
}

bool SafariNeedleMotion::settling(double time) const { return driving_ || (changedAt_ && time - *changedAt_ < kRest); }

}  // namespace kd
