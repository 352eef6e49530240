// When the usage labels of a style show: the percentage and reset policies derived from the
// style's choices and older switches, and the decision for a moment, a usage value and
// whether the user is interacting with the icon.
#pragma once

#include "artwork/records/UsageDisplay.h"
#include "records/Style.h"

#include <QDateTime>

#include <optional>

namespace kd {

// percentageVisibility; else never when hidePercentage is true, always otherwise.
UsageVisibility percentagePolicy(const Style& style);

// resetVisibility; else always when countdownMode is set and not off, never otherwise.
UsageVisibility resetPolicy(const Style& style);

// Whether a label depends on interaction or time: the percentage policy is hover or
// threshold, or resetVisibility is set to hover or threshold.
bool hasConditionalUsage(const Style& style);

struct UsageLabels {
  bool percentage = false;
  bool reset = false;
  bool operator==(const UsageLabels&) const = default;
};

// Which labels show now. A usage value counts only when present, finite and not negative;
// the percentage threshold compares the percent used itself, not the displayed percent.
UsageLabels usageVisibility(const Style& style, std::optional<double> used, const std::optional<QDateTime>& deadline,
                            bool interacting, const QDateTime& now);

// A copy with countdownMode off and hidePercentage true, for frames that get their labels later.
Style withoutUsageLabels(const Style& style);

}  // namespace kd
