// The host's media clock: seconds on a monotonic clock, the time base of the Dock
// presentation's pacing, and the one Clock that the composition hands to whoever needs
// time (a test hands in a ManualClock instead).
#pragma once

#include <atomic>

namespace kd::platform {

// Seconds since an arbitrary fixed point (CLOCK_MONOTONIC); never goes backwards.
double mediaTime();

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on CLOCK_MONOTONIC, which stops while the machine sleeps; also uptime.
  virtual double mediaTime() const = 0;
  // Seconds on CLOCK_BOOTTIME, which keeps counting while the machine sleeps.
  virtual double continuous() const = 0;
};

// The machine's clocks.
class SystemClock final : public Clock {
 public:
  double mediaTime() const override;
  double continuous() const override;
};

// A clock that moves only when a test moves it; both readings advance together.
// Readable from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 1000) : now_(start) {}

  double mediaTime() const override { return now_.load(); }
  double continuous() const override { return now_.load(); }

  void set(double now) { now_.store(now); }
  void advance(double seconds) { now_.store(now_.load() + seconds); }

 private:
  std::atomic<double> now_;
};

}  // namespace kd::platform
