/*
 * Reads two system clocks through one helper that returns seconds as a double.
 */
#include "platform/MediaTime.h"

#include <time.h>

namespace kd::platform {
namespace {

double seconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  // For example, 2 s and 500000000 ns give 2.5.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double mediaTime() { return seconds(CLOCK_MONOTONIC); }

// Without the qualifier the member would call itself endlessly.
double SystemClock::mediaTime() const { return platform::mediaTime(); }

double SystemClock::continuous() const { return seconds(CLOCK_BOOTTIME); }

}  // namespace kd::platform
