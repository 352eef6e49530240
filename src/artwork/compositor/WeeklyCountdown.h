// The weekly reset countdown: the time left until an AI usage limit resets, as a short
// label (45m, 3h 25m, 6d 23h) and the share of the week that is left, and how it is drawn
// on the icon canvas on its own plate or on a banner shared with the percentage.
#pragma once

#include "artwork/compositor/BadgeText.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PreviewTargets.h"
#include "records/Reading.h"
#include "records/Style.h"

#include <QDateTime>
#include <QImage>

#include <optional>
#include <string>

namespace kd {

struct WeeklyCountdown {
  std::string label;
  double fraction = 0;  // minutes left / 10080, at most 1

  // The countdown to `deadline`; nothing when it is absent or not later than `now`.
  static std::optional<WeeklyCountdown> make(const std::optional<QDateTime>& deadline, const QDateTime& now);

  // The countdown a live profile shows for its latest reading: made from the reading's reset
  // when the style's countdown mode is set and not off and the reading is valid at `now`.
  static std::optional<WeeklyCountdown> forReading(const Style& style, const std::optional<Reading>& reading,
                                                   const QDateTime& now);

  // Whether the percentage for `used` and this countdown would share one banner.
  bool usesSharedBackground(const Style& style, std::optional<double> used) const;

  // Draws the countdown on the canvas, clipped to `mask` when given, adding its regions to
  // `targets`; returns true when `percentage` was drawn with it on a shared banner. With
  // `layoutOnly` nothing is drawn or added and `canvas` may be null.
  bool draw(IconCanvas* canvas, const Style& style, const QImage* mask, const BadgeText* percentage,
            PreviewTargets* targets, bool layoutOnly) const;

  bool operator==(const WeeklyCountdown&) const = default;
};

}  // namespace kd
