/*
 * Decides whether the percentage and reset labels show. Each label gets a policy, an explicit
 * visibility winning over the older switch, and usageVisibility applies it to the usage value, the
 * deadline and the interaction. A label stays hidden when its value is unusable, whatever its
 * policy.
 */
#include "artwork/compositor/UsageLabelRules.h"

#include <cmath>

namespace kd {

namespace {

bool conditional(UsageVisibility v) { return v == UsageVisibility::hover || v == UsageVisibility::threshold; }

bool countdownOn(const Style& style) { return style.countdownMode.value_or(CountdownMode::off) != CountdownMode::off; }

}  // namespace

UsageVisibility percentagePolicy(const Style& style) {
  if (style.percentageVisibility) return *style.percentageVisibility;
  return style.hidePercentage == true ? UsageVisibility::never : UsageVisibility::always;
}

UsageVisibility resetPolicy(const Style& style) {
  if (style.resetVisibility) return *style.resetVisibility;
  return countdownOn(style) ? UsageVisibility::always : UsageVisibility::never;
}

bool hasConditionalUsage(const Style& style) {
  // The raw field is enough here, because the fallback in resetPolicy yields just always or never.
  return conditional(percentagePolicy(style)) || (style.resetVisibility && conditional(*style.resetVisibility));
}

UsageLabels usageVisibility(const Style& style, std::optional<double> used, const std::optional<QDateTime>& deadline,
                            bool interacting, const QDateTime& now) {
  UsageLabels labels;
  const bool validUse = used && std::isfinite(*used) && *used >= 0;
  if (style.showsUsage() && validUse) {
    labels.percentage = reveals(percentagePolicy(style), interacting, *used >= style.percentageThreshold.value_or(80));
  }
  if (deadline && deadline->isValid()) {
    // A deadline equal to now leaves 0 seconds and counts as passed.
    const double remaining = now.msecsTo(*deadline) / 1000.0;
    if (remaining > 0) {
      // The limit is inclusive: by default 86400 seconds still meets it and 86401 does not.
      const bool thresholdMet = remaining <= style.resetThresholdHours.value_or(24) * 3600;
      labels.reset =
          style.resetVisibility ? reveals(*style.resetVisibility, interacting, thresholdMet) : countdownOn(style);
    }
  }
  return labels;
}

Style withoutUsageLabels(const Style& style) {
  Style copy = style;
  copy.countdownMode = CountdownMode::off;
  copy.hidePercentage = true;
  return copy;
}

}  // namespace kd
