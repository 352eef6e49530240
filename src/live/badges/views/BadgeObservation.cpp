#include "live/badges/views/BadgeObservation.h"

namespace kd {

void BadgeObservation::observe(const std::string& path, std::int64_t count, double now) {
  if (observedBadgePath == path && selectedBadgeCount < count) badgeIncrease = now;
  if (observedBadgePath != path) {
    badgeIncrease = kDistantPast;
    observedBadgePath = path;
  }
  selectedBadgeCount = count;
}

void BadgeObservation::expire(double now) {
  if (now - badgeIncrease >= kBadgeIncreaseSeconds) badgeIncrease = kDistantPast;
}

}  // namespace kd
