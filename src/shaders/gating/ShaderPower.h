// Whether the machine runs on battery, cached for the animation code that asks on every
// tick: the power supplies are read at most once a second however many views ask. The
// composition makes one and hands it to every reader. Main thread only.
#pragma once

#include "platform/MediaTime.h"

#include <limits>
#include <string>

namespace kd {

class ShaderPower {
 public:
  // `powerSupplies` is the kernel's power-supply folder under the system layer's root.
  ShaderPower(const platform::Clock& clock, std::string powerSupplies);

  // The last known state, refreshed when a second has passed since the last read. Until a
  // read succeeds it is true, so that automatic finishes start still; an unreadable
  // folder keeps the last value.
  bool onBattery();

 private:
  const platform::Clock& clock_;
  std::string powerSupplies_;
  double nextRead_ = -std::numeric_limits<double>::infinity();
  bool battery_ = true;
};

}  // namespace kd
