// The timing of the add flow's moving pictures: which frame of a looping strip shows,
// which frames of a source are kept, where the title pill's shine is, and how far a
// card under the pointer is lifted.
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

// A card's lift under the pointer: it eases out over kSeconds to kScale when the pointer
// enters and back to 1 when it leaves, from wherever it stood; under Reduce Motion it
// stays at 1. Times are seconds on the window's clock.
class HoverLift {
 public:
  static constexpr double kSeconds = 0.14;
  static constexpr double kScale = 1.012;

  void setHovered(bool hovered, double now, bool reduceMotion);
  double scale(double now, bool reduceMotion) const;
  // Whether the scale still changes after `now`.
  bool moving(double now) const;

 private:
  double from_ = 1;
  double to_ = 1;
  double start_ = 0;
};

}  // namespace kd
