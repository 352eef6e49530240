/*
 * Answers from a cached battery state and reads the power supplies again once a second has passed.
 */
#include "shaders/gating/ShaderPower.h"

#include "platform/MainThread.h"
#include "platform/PowerSupply.h"

#include <utility>

namespace kd {

ShaderPower::ShaderPower(const platform::Clock& clock, std::string powerSupplies)
    : clock_(clock), powerSupplies_(std::move(powerSupplies)) {}

bool ShaderPower::onBattery() {
  KD_ASSERT_MAIN_THREAD();
  const double now = clock_.mediaTime();
  if (now < nextRead_) return battery_;
  // Set before the read, so a failed read also waits a second before the next try.
  nextRead_ = now + 1;
  if (const std::optional<bool> read = platform::readOnBattery(powerSupplies_)) battery_ = *read;
  return battery_;
}

}  // namespace kd
