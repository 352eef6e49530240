// What the parts of the stand-in desktop share: the scripted desktop, its flattened
// accessibility trees, the records of what the code under test asked, and the callbacks
// registered with any part, all under one lock. Callbacks run on the thread that
// registered them (its event loop must run), posted after the lock is released.
#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityStandIn.h"
#include "platform/DesktopState.h"
#include "platform/DistributedNotifications.h"
#include "platform/InputState.h"
#include "platform/Listeners.h"
#include "platform/MediaTime.h"
#include "platform/StandInTrees.h"
#include "platform/Subscription.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

// The notifications one accessibility observer registered for.
struct ObserverRegistrations {
  struct Registration {
    AXElement element;
    std::string notification;
  };
  std::int32_t pid;
  std::vector<Registration> registrations;
  std::shared_ptr<Listener<AXElement, std::string>> listener;
};

using AXPosting = std::pair<std::shared_ptr<Listener<AXElement, std::string>>, std::pair<AXElement, std::string>>;

// Seconds from `then` to `now`; infinity when `then` never was.
double secondsSince(double now, double then);

// Every application of `state`, terminated ones included, in launch order.
std::vector<RunningApplication> applicationsOf(const DesktopState& state);

struct StandInDesktopShared {
  explicit StandInDesktopShared(const Clock& c) : clock(c) {}

  // Adds `callback` to `list`, until the subscription ends.
  template <class... Args>
  Subscription subscribe(Listeners<Args...>& list, std::function<void(Args...)> callback) {
    return platform::subscribe(mutex, list, std::move(callback));
  }

  // The deliveries of `notification` about `element` to the observers registered for
  // it or an element above it; under the lock.
  void collect(const AXElement& element, const std::string& notification, std::vector<AXPosting>& out);

  const Clock& clock;
  mutable std::mutex mutex;
  DesktopState state;
  StandInTrees trees;

  // Messaging time-outs per element (id 0: the whole application).
  std::map<std::pair<std::int32_t, std::uint32_t>, double> timeouts;
  double lastKeyDown = -std::numeric_limits<double>::infinity();
  double lastMouseMoved = -std::numeric_limits<double>::infinity();
  std::function<QPointF()> pointerSource;
  std::optional<std::string> missing;

  // What the code under test asked, for the tests to read.
  std::map<std::string, std::size_t, std::less<>> reads;
  std::size_t positionQueries = 0;
  std::size_t windowQueries = 0;
  std::vector<AXWriteRecord> writes;
  std::size_t trustPrompts = 0;
  std::vector<std::string> consentRequests;
  std::vector<std::string> openedURLs;

  std::vector<std::weak_ptr<ObserverRegistrations>> observers;
  Listeners<std::int32_t> activation;
  Listeners<> listChange, motionChange, stateChange;
  Listeners<InputEvent> taps, monitors;
  Listeners<DistributedNotification> distributed;
};

}  // namespace kd::platform
