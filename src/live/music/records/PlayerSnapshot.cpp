/*
 * Projects a stored reading to a given moment, flooring at 0 before the cap, which a duration of 0
 * or less skips.
 */
#include "live/music/records/PlayerSnapshot.h"

#include <algorithm>

namespace kd {

double PlayerSnapshot::elapsed(Clock::time_point now) const {
  double seconds = position;
  if (playing) seconds += std::chrono::duration<double>(now - date).count();
  if (!(seconds >= 0)) seconds = 0;  // also catches NaN
  return duration > 0 ? std::min(seconds, duration) : seconds;
}

}  // namespace kd
