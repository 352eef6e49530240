// Motion preferences a test sets by hand; `changed` holds the subscriber's callback.
#pragma once

#include "platform/MotionPreferences.h"

#include <functional>
#include <utility>

namespace kd::testing {

struct FakeMotionPreferences final : platform::MotionPreferences {
  bool reduce = false;
  bool lowPower = false;
  std::function<void()> changed;

  bool reduceMotion() const override { return reduce; }
  bool lowPowerMode() const override { return lowPower; }
  platform::Subscription onChange(std::function<void()> callback) override {
    changed = std::move(callback);
    return platform::Subscription([this] { changed = nullptr; });
  }
};

}  // namespace kd::testing
