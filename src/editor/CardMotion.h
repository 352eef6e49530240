// The timing of the add flow's moving pictures: which frame of a looping strip shows,
// which frames of a source are kept, and where the title pill's shine is.
#pragma once

#include <optional>
#include <vector>

namespace kd {

// The frame shown `elapsed` seconds in at `fps` frames a second over `count` frames;
// none without frames. Negative time counts as the start.
std::optional<int> stripFrame(double elapsed, double fps, int count);
// The frames of a source kept for the usage strip: every second one from the first.
std::vector<int> evenFrames(int count);
// The left edge of the shine band as a fraction of the pill's width, `elapsed`
// seconds after the title appeared; none while the shine rests (1.3 s of every 4.6 s
// it sweeps from -0.4 to 1.4).
std::optional<double> shinePosition(double elapsed);

}  // namespace kd
