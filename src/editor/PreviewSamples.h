// The samples the editor's previews show: the reset countdown and the key of the animated
// water preview. Times are seconds on the editor's steady clock.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "live/ai/product/Product.h"
#include "records/Reading.h"
#include "records/Style.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace kd {

// How far ahead the example percentage's reset lies: 53 hours.
inline constexpr double kExampleResetSeconds = 190800;

// The countdown previews show: 53 hours with the example percentage on, else the profile's
// own for its reading; none while the style's countdown is off or without a profile.
std::optional<WeeklyCountdown> previewCountdown(const Style& style, bool sample, bool profileSelected,
                                                const std::optional<Reading>& reading, const QDateTime& now);

// The usage shown in percent: the example while it is on, else a valid reading's percent.
// A percentage that is not a finite number counts as absent.
std::optional<double> shownUsage(bool sample, double example, const std::optional<Reading>& reading,
                                 const QDateTime& now);

// What the previews watch to play a change of usage: the selection, the count of clicks
// on a live profile's row (a click replays) and the selection's valid percentage.
struct PreviewKey {
  std::optional<QUuid> id;
  int replay = 0;
  std::optional<double> percent;
  bool operator==(const PreviewKey&) const = default;
};
// The usage change played when the watched key goes from `old` to `now`; none when nothing
// plays. A new selection or a replay plays from 0; otherwise the same selection plays from
// its old percentage only when the shown whole percentage changed. No target only stops a
// running change.
struct UsagePlay {
  double from = 0;
  std::optional<double> to;
  bool live = false;
  bool operator==(const UsagePlay&) const = default;
};
std::optional<UsagePlay> usagePlay(const PreviewKey& old, const PreviewKey& now, const Style& style);

struct WaterPreviewKey {
  Style style;
  Product product = Product::chat;
  double used = 0;
  std::optional<WeeklyCountdown> countdown;
  bool operator==(const WaterPreviewKey&) const = default;
};

// None for restored or installed apps (the water preview belongs to AI profiles), a style
// without water, under Reduce Motion, or without a usage to show.
std::optional<WaterPreviewKey> waterPreviewKey(bool restored, bool localAppSelected, const Style& style,
                                               Product product, bool reduceMotion, std::optional<double> used,
                                               const std::optional<WeeklyCountdown>& countdown);

}  // namespace kd
