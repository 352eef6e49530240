#include "platform/MotionPreferencesStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

bool MotionPreferencesStandIn::reduceMotion() const {
  // Held until the flag is copied out, so the read happens under the mutex.
  std::lock_guard lock(shared_.mutex);
  return shared_.state.reduceMotion;
}

bool MotionPreferencesStandIn::lowPowerMode() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.lowPowerMode;
}

Subscription MotionPreferencesStandIn::onChange(std::function<void()> changed) {
  return shared_.subscribe(shared_.motionChange, std::move(changed));
}

}  // namespace kd::platform
