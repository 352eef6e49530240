// The look of the Messages bubble artwork: the plate and bubble colours, one or two
// bubbles, gloss and glow. The default look is the installed icon's own.
#pragma once

#include "artwork/records/Paints.h"
#include "live/messages/records/MessagesPalette.h"

namespace kd {

struct BubbleStyle {
  // The plate used when the installed icon cannot be measured.
  static constexpr GradientStop green{0.22, 0.84, 0.30};

  // A smaller rear bubble above and to the right of the front one.
  bool double_ = false;
  GradientStop plate = messagesPalette().plate;
  GradientStop ink = messagesPalette().ink;
  // 0 is none.
  double gloss = 0;
  double glow = 0;

  // The installed icon's unchanged look: drawn as that icon, untouched.
  bool native() const;

  bool operator==(const BubbleStyle&) const = default;
};

}  // namespace kd
