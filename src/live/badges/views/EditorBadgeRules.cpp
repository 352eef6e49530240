/*
 * Works out, from one set of inputs and with no state of its own, whether the preview badge shows
 * a sample or the real count, how strong its effect is and when its animation began.
 */
#include "live/badges/views/EditorBadgeRules.h"

#include <algorithm>

namespace kd {

EditorBadgeState badgeState(const BadgeSampleInputs& in) {
  const BadgeOptions& options = in.options;
  const bool open = !in.restored && in.lastSection == "Badges";
  // A count seen for another application's path is taken as 0. Two absent paths compare equal, so
  // the count is then kept.
  const std::int64_t observed = in.observedBadgePath == in.badgePath ? in.selectedBadgeCount : 0;
  const bool replaying = open && in.replayRequested;
  const std::int64_t threshold = options.threshold;

  EditorBadgeState state;
  state.effect = options.effect;
  // With threshold 3, a replay over a real count of 2 turns into a sample of 3; without the replay
  // the 2 is shown as it is.
  state.sample = replaying ? (!in.showDockBadge || observed < threshold || observed == 0)
                           : (in.showDockBadge && open && observed == 0);
  if (in.showDockBadge || replaying) state.count = state.sample ? std::max<std::int64_t>(threshold, 1) : observed;

  if (!in.restored && options.effect != BadgeEffect::off) {
    const bool reached = threshold > 0 ? observed >= threshold : observed > 0;
    if (open) {
      state.heat = options.strength(state.count);
    } else if (reached) {
      const bool glowing =
          options.activeTrigger() == BadgeTrigger::sustained || in.now - in.badgeIncrease < kBadgeIncreaseSeconds;
      state.heat = glowing ? options.strength(state.count) : 0;
    }
  }
  if (open) {
    state.start = in.auditionStart;
  } else {
    state.start = in.badgeIncrease == kDistantPast ? in.auditionStart : in.badgeIncrease;
  }
  return state;
}

}  // namespace kd
