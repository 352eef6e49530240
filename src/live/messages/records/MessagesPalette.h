// The two colours of the installed Messages icon (its plate and its bubble), which the
// Messages options start from. They are measured once from the installed icon by the
// Messages artwork; until then, and when the icon cannot be measured, they are a green
// plate and a white bubble.
#pragma once

#include "artwork/records/Paints.h"

namespace kd {

// Default-made: the unmeasured palette.
struct MessagesPalette {
  GradientStop plate{0.22, 0.84, 0.30};
  GradientStop ink{1, 1, 1};
  // +1 when the plate is greener (relative to its red) than the bubble, else −1.
  double polarity = 1;

  bool operator==(const MessagesPalette&) const = default;
};

// The palette in force for this process.
MessagesPalette messagesPalette();
// Installs the measured palette; the Messages artwork calls it once, when it measures.
void setMessagesPalette(const MessagesPalette& palette);

}  // namespace kd
