// The sample Dock badge the editor's previews show over an icon, from the badge options,
// the inspector section opened last and what was seen of the application's real badge.
// Times are seconds on the editor's steady clock.
#pragma once

#include "live/badges/BadgeOptions.h"
#include "live/badges/EditorBadgeState.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

inline constexpr double kDistantPast = -std::numeric_limits<double>::infinity();
// How long an observed increase of the real Dock badge keeps "On count increase" lit.
inline constexpr double kBadgeIncreaseSeconds = 2;

struct BadgeSampleInputs {
  BadgeOptions options;
  bool restored = false;
  std::optional<std::string_view> lastSection;
  std::int64_t selectedBadgeCount = 0;
  std::optional<std::string> observedBadgePath;
  std::optional<std::string> badgePath;
  bool showDockBadge = true;
  bool replayRequested = false;  // the Badges section asks to replay its effect
  double badgeIncrease = kDistantPast;
  double auditionStart = 0;
  double now = 0;
};

// With the Badges section open the preview always shows the effect (on the threshold count
// when the real badge is empty); closed, it shows the real badge and lights the effect the
// way the Dock would.
EditorBadgeState badgeState(const BadgeSampleInputs& in);

}  // namespace kd
