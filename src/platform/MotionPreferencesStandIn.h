// The stand-in desktop's Reduce Motion and Low Power Mode.
#pragma once

#include "platform/MotionPreferences.h"

namespace kd::platform {

struct StandInDesktopShared;

class MotionPreferencesStandIn final : public MotionPreferences {
 public:
  explicit MotionPreferencesStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  bool reduceMotion() const override;
  bool lowPowerMode() const override;
  Subscription onChange(std::function<void()> changed) override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
