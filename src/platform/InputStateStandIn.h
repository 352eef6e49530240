// The stand-in desktop's input state, as the events posted to it leave it, and the
// taps and mouse-down monitors those events reach. Taps need accessibility trust and
// see no key events while secure input is on.
#pragma once

#include "platform/InputState.h"

namespace kd::platform {

struct StandInDesktopShared;

class InputStateStandIn final : public InputState {
 public:
  explicit InputStateStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  std::uint64_t modifierFlags() const override;
  bool leftButtonDown() const override;
  std::uint32_t keyDownCount() const override;
  QPointF pointer() const override;
  double secondsSinceLastKeyDown() const override;
  double secondsSinceLastMouseMoved() const override;
  bool secureInputEnabled() const override;
  Subscription tapEvents(std::function<void(const InputEvent&)> handler) override;
  Subscription monitorMouseDowns(std::function<void(const InputEvent&)> handler) override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
