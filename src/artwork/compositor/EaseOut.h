// The standard ease-out timing curve the program's animations follow.
#pragma once

namespace kd {

// The curve at `progress` (clamped to 0…1): a cubic Bézier through (0, 0), (0.58, 1).
double easeOut(double progress);

}  // namespace kd
