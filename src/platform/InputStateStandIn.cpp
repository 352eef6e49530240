#include "platform/InputStateStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

std::uint64_t InputStateStandIn::modifierFlags() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.modifierFlags;
}

std::uint32_t InputStateStandIn::keyDownCount() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.keyDownCount;
}

bool InputStateStandIn::leftButtonDown() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.leftButton;
}

QPointF InputStateStandIn::pointer() const {
  // The source is copied under the lock but called after its release, so foreign code never runs
  // with the mutex held. Without a source, the stored position is returned.
  std::function<QPointF()> source;
  {
    std::lock_guard lock(shared_.mutex);
    if (!shared_.pointerSource) return shared_.state.pointer;
    source = shared_.pointerSource;
  }
  return source();
}

double InputStateStandIn::secondsSinceLastKeyDown() const {
  std::lock_guard lock(shared_.mutex);
  return secondsSince(shared_.clock.mediaTime(), shared_.lastKeyDown);
}

double InputStateStandIn::secondsSinceLastMouseMoved() const {
  std::lock_guard lock(shared_.mutex);
  return secondsSince(shared_.clock.mediaTime(), shared_.lastMouseMoved);
}

bool InputStateStandIn::secureInputEnabled() const {
  std::lock_guard lock(shared_.mutex);
  return shared_.state.secureInput;
}

Subscription InputStateStandIn::tapEvents(std::function<void(const InputEvent&)> handler) {
  {
    std::lock_guard lock(shared_.mutex);
    // Trust is checked only when subscribing; without it the caller gets an empty subscription.
    if (!shared_.state.trusted) return {};
  }
  return shared_.subscribe(shared_.taps, std::function<void(InputEvent)>(std::move(handler)));
}

Subscription InputStateStandIn::monitorMouseDowns(std::function<void(const InputEvent&)> handler) {
  // Unlike a tap, a monitor is registered without asking for trust.
  return shared_.subscribe(shared_.monitors, std::function<void(InputEvent)>(std::move(handler)));
}

}  // namespace kd::platform
