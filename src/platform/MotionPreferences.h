// The user's wish for less motion and the machine's power saving, which both slow or
// still the animated artwork.
#pragma once

#include "platform/Subscription.h"

#include <functional>

namespace kd::platform {

class MotionPreferences {
 public:
  virtual ~MotionPreferences() = default;

  virtual bool reduceMotion() const = 0;
  virtual bool lowPowerMode() const = 0;
  // Called on the subscribing thread when either changes.
  virtual Subscription onChange(std::function<void()> changed) = 0;
};

}  // namespace kd::platform
