/*
 * Renders the costly parts of a water preview once and composes each frame from them. make()
 * prepares the artwork and the badges of the style's own percentage, and gives no scene if either
 * comes out null. frame() draws the water over the artwork at the sampled level, then lays the
 * badges for that level on top. A level that moves within one rounded percent reuses the badges it
 * already has.
 */
#include "water/WaterPreviewScene.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/ImageMemos.h"
#include "artwork/compositor/UsageLabelRules.h"
#include "water/WaterFrame.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kd {

std::shared_ptr<WaterPreviewScene> WaterPreviewScene::make(const QImage& base, const Style& style, double used,
                                                           std::optional<WeeklyCountdown> countdown) {
  if (base.isNull()) return nullptr;
  std::shared_ptr<WaterPreviewScene> scene(new WaterPreviewScene);
  // badgesFor() reads the base, style, countdown and badge mask, so all four are set before it is
  // called below.
  scene->base_ = base;
  scene->style_ = style;
  scene->countdown_ = std::move(countdown);
  scene->badgeMask_ = insetTileMask(base, side);
  scene->artwork_ = scaledToSquare(base, side);
  scene->badges_ = scene->badgesFor(used);
  if (scene->artwork_.isNull() || scene->badges_.isNull()) return nullptr;
  scene->fill_ = static_cast<float>(std::clamp(style.displayedPercent(used), 0.0, 100.0) / 100);
  scene->refraction_ = static_cast<float>(style.waterRefraction.value_or(1));
  scene->followsTilt_ = style.waterFollowsTilt.value_or(true);
  const QColor liquid = style.liquidColor();
  // An invalid colour falls back to blue, and the alpha is then forced to opaque.
  scene->color_ = liquid.isValid() ? liquid.toRgb() : QColor(0, 122, 255);
  scene->color_.setAlphaF(1);
  return scene;
}

QImage WaterPreviewScene::badgesFor(double used) const {
  return kd::artwork(
      base_, style_, used,
      {.layer = ArtworkLayer::foreground, .badgeMask = badgeMask_, .countdown = countdown_, .rasterSide = side});
}

QImage WaterPreviewScene::badges(float level) {
  // std::lround rounds halves away from zero.
  const long p = std::isfinite(level) ? std::lround(static_cast<double>(level) * 100) : 0;
  // Both sides are compared as whole percentages, so a level of 0.504 still matches a fill of 0.5.
  const long own = std::lround(static_cast<double>(fill_) * 100);
  if (p == own || percentagePolicy(style_) == UsageVisibility::never) return badges_;
  if (lastBadge_ && lastBadge_->first == p) return lastBadge_->second;
  const double shown = static_cast<double>(p);
  // The compositor takes the used percentage while p is the shown one: 13 remaining is rendered as
  // 87 used.
  QImage made = badgesFor(style_.showsRemaining == true ? 100 - shown : shown);
  // A failed rendering is not stored, so the next call for this percentage tries again.
  if (made.isNull()) return badges_;
  lastBadge_ = {p, made};
  return made;
}

QImage WaterPreviewScene::frame(const WaterFillRamp::Sample& level, double slope, double now, int pixels) {
  // The waves repeat every 2 s: their phase, now × π, stands in for 1.45 × time.
  const double phase = std::fmod(now * std::numbers::pi, 2 * std::numbers::pi);
  // The warp multiplies time by 1.45, which the division cancels: at 2.5 s the phase is π / 2. The
  // deep copy gives the badges pixels of the frame's own to be painted into.
  QImage frame = waterFrame({.base = artwork_,
                             .level = level.level,
                             .slope = slope,
                             .time = phase / 1.45,
                             .kick = level.kick,
                             .color = color_,
                             .refraction = refraction_,
                             .rasterSide = pixels})
                     .copy();
  // At ratio 1 the painter's units are pixels, so the rectangle below covers the whole frame.
  frame.setDevicePixelRatio(1);
  QPainter(&frame).drawImage(QRectF(0, 0, pixels, pixels), badges(level.level));
  return frame;
}

}  // namespace kd
