#include "editor/PreviewSamples.h"

#include <algorithm>
#include <cmath>

namespace kd {

EditorBadgeState badgeState(const BadgeSampleInputs& in) {
  const BadgeOptions& options = in.options;
  const bool open = !in.restored && in.lastSection == "Badges";
  const std::int64_t observed = in.observedBadgePath == in.badgePath ? in.selectedBadgeCount : 0;
  const bool replaying = open && in.replayRequested;
  const std::int64_t threshold = options.threshold;

  EditorBadgeState state;
  state.effect = options.effect;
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

std::optional<UsagePlay> usagePlay(const PreviewKey& old, const PreviewKey& now, const Style& style) {
  if (old == now) return std::nullopt;
  if (old.id != now.id || old.replay != now.replay) return UsagePlay{0, now.percent, false};
  if (!old.percent) return now.percent ? std::optional(UsagePlay{0, now.percent, false}) : std::nullopt;
  const auto shown = [&style](double percent) { return std::round(style.displayedPercent(percent)); };
  if (now.percent && shown(*old.percent) == shown(*now.percent)) return std::nullopt;
  return UsagePlay{*old.percent, now.percent, true};
}

std::optional<WeeklyCountdown> previewCountdown(const Style& style, bool sample, bool profileSelected,
                                                const std::optional<Reading>& reading, const QDateTime& now) {
  if (style.countdownMode.value_or(CountdownMode::off) == CountdownMode::off) return std::nullopt;
  if (sample) return WeeklyCountdown::make(now.addSecs(static_cast<qint64>(kExampleResetSeconds)), now);
  if (!profileSelected) return std::nullopt;
  return WeeklyCountdown::forReading(style, reading, now);
}

std::optional<double> shownUsage(bool sample, double example, const std::optional<Reading>& reading,
                                 const QDateTime& now) {
  std::optional<double> used;
  if (sample) {
    used = example;
  } else if (reading && reading->valid(now)) {
    used = reading->percent;
  }
  // NaN never equals itself, so a key holding it would rebuild the water scene every time.
  if (used && !std::isfinite(*used)) return std::nullopt;
  return used;
}

std::optional<WaterPreviewKey> waterPreviewKey(bool restored, bool localAppSelected, const Style& style,
                                               Product product, bool reduceMotion, std::optional<double> used,
                                               const std::optional<WeeklyCountdown>& countdown) {
  if (restored || localAppSelected || !style.usesWater() || reduceMotion) return std::nullopt;
  if (!used || !std::isfinite(*used)) return std::nullopt;
  return WaterPreviewKey{style, product, *used, countdown};
}

}  // namespace kd
