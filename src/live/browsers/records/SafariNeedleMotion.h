// The motion of the Safari compass needle: it spins up while a page loads, coasts and
// swings back onto a whole turn when loading stops, and heels over with each start and
// stop. Pure arithmetic on the caller's clock (seconds); no timer of its own.
#pragma once

#include <array>
#include <optional>

namespace kd {

class SafariNeedleMotion {
 public:
  // Where the needle is at one moment.
  struct Pose {
    double angle = 0;  // degrees, counter-clockwise
    double speed = 0;  // degrees per second
    double heel = 0;   // sideways rocking: the sum of the live disturbance waves
    // Age in seconds of each stored disturbance, -1 where there is none or it died out.
    std::array<double, 2> waves{-1, -1};
    // Strength of each live disturbance, 0 where its wave is -1.
    std::array<double, 2> strengths{0, 0};

    bool operator==(const Pose&) const = default;
  };

  SafariNeedleMotion() = default;
  // A needle already being driven (a preview of a page that is loading).
  explicit SafariNeedleMotion(bool driving) : driving_(driving) {}

  // Loading started or stopped at `time`; an unchanged value or a non-finite time does nothing.
  void setLoading(bool loading, double time);
  // The pose at `time`; a time before the last change counts as the change itself.
  Pose pose(double time) const;
  // Whether the needle still moves at `time`: driven, or within the 1.8 s of a stop.
  bool settling(double time) const;

  bool driving() const { return driving_; }
  std::optional<double> changedAt() const { return changedAt_; }
  double origin() const { return origin_; }
  double velocity() const { return velocity_; }
  double target() const { return target_; }

  bool operator==(const SafariNeedleMotion&) const = default;

 private:
  struct Disturbance {
    double time = 0;
    double strength = 0;
    bool operator==(const Disturbance&) const = default;
  };

  bool driving_ = false;
  std::optional<double> changedAt_;
  double origin_ = 0;
  double velocity_ = 0;
  double target_ = 0;
  // Oldest first; at most two.
  std::array<Disturbance, 2> disturbances_{};
  int disturbanceCount_ = 0;
};

}  // namespace kd
