#include "app/UsageLabel.h"

#include <cmath>

namespace kd {

std::string usageLabel(const LiveProfile& profile, const ShellModel& model, const QDateTime& now) {
  if (model.needsSignIn(profile.id)) return "Connect account…";
  const std::optional<Reading> reading = model.reading(profile.id);
  if (!reading || !reading->valid(now)) return "Usage unavailable";
  const double shown = profile.style.displayedPercent(*reading->percent);
  // Also false for NaN and infinities; a whole number this large is no percentage.
  if (!(std::abs(shown) < 1e15)) return "Usage unavailable";
  const bool remaining = profile.style.showsRemaining.value_or(false);
  return std::to_string(std::llround(shown)) + (remaining ? "% left" : "% used");
}

}  // namespace kd
