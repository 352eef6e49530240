// The opening probe: for a short while after Command or Command-Tab it polls the Dock's
// tree every 2 ms for the switcher's list, and searches the owners' buttons right where
// it found it, so that the artwork reaches the switcher in its first frames. The ticks
// run on a serial worker thread of their own ("Kaleidrop.switcher-opening") paced by the
// steady clock to the microsecond: Qt's timers keep whole milliseconds.
#pragma once

#include "platform/Accessibility.h"
#include "switcher/OpeningSearch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kd::switcher {

// What one probe searches: the Dock's element, where to hit-test, whether to look
// among the Dock's children first (fast mode), and the owners' buttons.
struct ProbeSearch {
  platform::AXElement dock;
  QPointF hitPoint;  // accessibility coordinates
  bool fast = false;
  std::vector<OpeningTarget> targets;
};

struct ProbeFound {
  platform::AXElement list;
  // The buttons found, each with the index of its target.
  std::vector<std::pair<std::size_t, OpeningButton>> buttons;
};

// One tick's search; none while the list is not there yet.
std::optional<ProbeFound> probeTick(platform::Accessibility& ax, const ProbeSearch& search);

// A serial worker that runs one repeating job at a time.
class ProbeWorker {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kPeriod = std::chrono::microseconds(2000);
  static constexpr auto kLeeway = std::chrono::microseconds(300);
  static constexpr const char* kThreadName = "Kaleidrop.switcher-opening";

  ProbeWorker();
  ~ProbeWorker();
  ProbeWorker(const ProbeWorker&) = delete;
  ProbeWorker& operator=(const ProbeWorker&) = delete;

  // Replaces the running job: `tick` runs at `first`, then every period, until it
  // answers false or the job is cancelled or replaced.
  void arm(Clock::time_point first, std::function<bool()> tick);
  void cancel();
  // A job is armed.
  bool armed() const;

 private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::function<bool()> job_;
  std::uint64_t jobId_ = 0;
  Clock::time_point next_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace kd::switcher
