// How long the calling thread's event loop was kept from running: a precise 1 ms timer
// notes the longest gap between its firings, and longestStall() counts the gap up to
// the moment it is asked, so work done straight from the test counts too.
#pragma once

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kd::testing {

class EventLoopWatchdog {
 public:
  using Clock = std::chrono::steady_clock;

  EventLoopWatchdog() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.callOnTimeout([this] { note(); });
    timer_.start(1);
  }

  std::chrono::milliseconds longestStall() {
    note();
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
  }

 private:
  void note() {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }

  QTimer timer_;
  Clock::time_point last_ = Clock::now();
  Clock::duration longest_{};
};

}  // namespace kd::testing
