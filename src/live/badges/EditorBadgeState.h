// The sample Dock badge that the editor's previews show over an icon: its count, the
// effect running around it and how strongly, and when that effect's clock started.
#pragma once

#include "live/badges/BadgeOptions.h"

#include <cstdint>

namespace kd {

struct EditorBadgeState {
  // Below 1 no badge shows.
  std::int64_t count = 0;
  BadgeEffect effect = BadgeEffect::off;
  // 0…1; 0 shows the plain badge.
  double heat = 0;
  // The clock's time (platform::Clock::mediaTime) at which the effect's animation reads
  // 0; the default, the clock's origin, is long past.
  double start = 0;
  // The count is an example rather than the app's real Dock count.
  bool sample = false;

  bool operator==(const EditorBadgeState&) const = default;
};

}  // namespace kd
