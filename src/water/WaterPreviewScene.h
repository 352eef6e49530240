// What the editor's live water preview draws for one look: the base artwork and its
// badges at 512 px, the level, refraction, colour and whether the surface follows the
// laptop's tilt. Immutable but for the badges of one other percentage, kept for reuse.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"
#include "water/WaterFillRamp.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>

namespace kd {

class WaterPreviewScene {
 public:
  static constexpr int side = 512;

  // The scene for `used` percent (0…100, as the compositor takes it); none for a null base.
  static std::shared_ptr<WaterPreviewScene> make(const QImage& base, const Style& style, double used,
                                                 std::optional<WeeklyCountdown> countdown);

  // The badges for the percentage `level` shows (rounded half away from zero): the
  // scene's own when that is the scene's percentage or the style hides its percentage.
  QImage badges(float level);

  // One frame `pixels` square at `now` seconds on the media clock: the artwork under
  // water at `level` with its splash and surface `slope`, and the badges of that level.
  QImage frame(const WaterFillRamp::Sample& level, double slope, double now, int pixels);

  const QImage& artwork() const { return artwork_; }
  float fill() const { return fill_; }
  float refraction() const { return refraction_; }
  const QColor& color() const { return color_; }
  bool followsTilt() const { return followsTilt_; }

 private:
  WaterPreviewScene() = default;
  QImage badgesFor(double used) const;

  QImage artwork_;
  QImage badges_;
  QImage base_;
  Style style_;
  std::optional<WeeklyCountdown> countdown_;
  QImage badgeMask_;
  std::optional<std::pair<long, QImage>> lastBadge_;
  float fill_ = 0;
  float refraction_ = 1;
  QColor color_;
  bool followsTilt_ = true;
};

}  // namespace kd
