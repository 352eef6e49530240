// The usage transition: the usage fill moving from one value to another, prerendered as
// 28 frames over 0.9 seconds with smoothstep easing, optionally with a highlight sweeping
// along the fill edge, laid out side by side in one sprite sheet. Live tiles play it when
// a new reading arrives; the editor plays it for a previewed change.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"

#include <QImage>

#include <optional>

namespace kd {

class UsageTransition {
 public:
  static constexpr int count = 28;
  static constexpr double duration = 0.9;  // seconds
  static constexpr int cellSide = 192;     // pixels

  // from + (3 − 2c) c² (to − from), c = progress clamped to 0…1.
  static double value(double from, double to, double progress);

  // The sheet of the fill moving from `from` to `to` percent used over `base`; none when
  // the style hides usage.
  static std::optional<UsageTransition> make(const QImage& base, const Style& style, double from, double to,
                                             bool animateHighlight, const std::optional<WeeklyCountdown>& countdown);

  // The frame shown t seconds after the start: each frame lasts 1/30 s, the first before
  // the start and the last from 0.9 s on.
  QImage frame(double t) const;

  // count cells of cellSide pixels side by side, cell i holding frame i.
  const QImage& sheet() const { return sheet_; }

 private:
  explicit UsageTransition(QImage sheet) : sheet_(std::move(sheet)) {}

  QImage sheet_;
};

}  // namespace kd
