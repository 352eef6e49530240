// How a style shows usage: the look of the weekly reset countdown and when the
// percentage label and the countdown show.
#pragma once

#include "json/EnumCases.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <span>

namespace kd {

// An unset mode draws nothing, like `off`.
enum class CountdownMode { off, pie, label, combined };
constexpr EnumCase<CountdownMode> kCountdownModeCases[] = {
    {CountdownMode::off, "Off"},
    {CountdownMode::pie, "Pie"},
    {CountdownMode::label, "Label"},
    {CountdownMode::combined, "Pie + label"},
};
constexpr std::span<const EnumCase<CountdownMode>> enumCases(CountdownMode) { return kCountdownModeCases; }

enum class UsageVisibility { always, hover, threshold, never };
constexpr EnumCase<UsageVisibility> kUsageVisibilityCases[] = {
    {UsageVisibility::always, "always"},
    {UsageVisibility::hover, "hover"},
    {UsageVisibility::threshold, "threshold"},
    {UsageVisibility::never, "never"},
};
constexpr std::span<const EnumCase<UsageVisibility>> enumCases(UsageVisibility) { return kUsageVisibilityCases; }

// Whether the user interacts with an icon: `selected` when given (the switcher's
// selection), otherwise whether the pointer lies inside the icon's non-empty frame
// (left and top edges inside, right and bottom edges outside).
bool isInteracting(const QRectF& frame, const QPointF& pointer, std::optional<bool> selected);

// Whether a label with this visibility shows.
bool reveals(UsageVisibility visibility, bool interacting, bool thresholdMet);

}  // namespace kd
