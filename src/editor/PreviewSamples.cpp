/*
 * Works out which usage figures the preview shows and whether a change between two of them is
 * played. The functions keep no state and take the time as `now`; shownUsage() and
 * previewCountdown() return the types that waterPreviewKey() takes in.
 */
#include "editor/PreviewSamples.h"

#include <cmath>

namespace kd {

std::optional<UsagePlay> usagePlay(const PreviewKey& old, const PreviewKey& now, const Style& style) {
  if (old == now) return std::nullopt;
  // Another id or a new replay starts from 0, even if the percentage is unchanged.
  if (old.id != now.id || old.replay != now.replay) return UsagePlay{0, now.percent, false};
  if (!old.percent) return now.percent ? std::optional(UsagePlay{0, now.percent, false}) : std::nullopt;
  const auto shown = [&style](double percent) { return std::round(style.displayedPercent(percent)); };
  // Compares what is displayed: if the style shows usage as is, 40.2 to 40.4 plays nothing, while
  // 40.4 to 40.6 goes from 40 to 41.
  if (now.percent && shown(*old.percent) == shown(*now.percent)) return std::nullopt;
  // now.percent may be empty here, when a reading has gone.
  return UsagePlay{*old.percent, now.percent, true};
}

std::optional<WeeklyCountdown> previewCountdown(const Style& style, bool sample, bool profileSelected,
                                                const std::optional<Reading>& reading, const QDateTime& now) {
  if (style.countdownMode.value_or(CountdownMode::off) == CountdownMode::off) return std::nullopt;
  // The example needs neither a profile nor a reading.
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
  // Checked here too, so no key holds NaN however `used` was obtained.
  if (!used || !std::isfinite(*used)) return std::nullopt;
  return WaterPreviewKey{style, product, *used, countdown};
}

}  // namespace kd
