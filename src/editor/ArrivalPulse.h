// The pulse of something that has just arrived: drawn faded and a little lower for a
// frame, then eased back into place.
#pragma once

#include <optional>

namespace kd {

inline constexpr double kArrivalOpacity = 0.45;
inline constexpr double kArrivalDrop = 4;
// The dipped frame holds this long before it eases back over kArrivalEase.
inline constexpr double kArrivalHold = 0.016;
inline constexpr double kArrivalEase = 0.3;

// How arriving content is drawn: its opacity and how many points below its place.
struct ArrivalDip {
  double opacity = 1;
  double drop = 0;

  bool operator==(const ArrivalDip&) const = default;
};

// The dip `elapsed` seconds after the arrival began; in place without an arrival.
ArrivalDip arrivalDip(std::optional<double> elapsed);
// Whether the content is back in place `elapsed` seconds in.
bool arrivalSettled(double elapsed);

}  // namespace kd
