// The host's media clock: seconds on a monotonic clock, the time base of the Dock
// presentation's pacing.
#pragma once

namespace kd::platform {

// Seconds since an arbitrary fixed point; never goes backwards.
double mediaTime();

}  // namespace kd::platform
