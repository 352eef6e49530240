// What the editor has seen of the selected application's real Dock badge: the last
// count, the application it belongs to, and when it last went up. A reading for another
// application only records its count, so a switch never looks like an increase; an
// increase holds for two seconds, and one within them starts the two seconds again.
#pragma once

#include "live/badges/views/EditorBadgeRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kd {

// Seconds between two readings of the Dock badge.
inline constexpr double kBadgePollSeconds = 1.4;

struct BadgeObservation {
  std::int64_t selectedBadgeCount = 0;
  std::optional<std::string> observedBadgePath;
  double badgeIncrease = kDistantPast;

  // A reading of `count` for the application at `path`, taken at `now`.
  void observe(const std::string& path, std::int64_t count, double now);
  // At `now`: an increase older than its hold is forgotten.
  void expire(double now);
  bool operator==(const BadgeObservation&) const = default;
};

}  // namespace kd
