/*
 * Maps each card choice to fixed drawing values. Only the custom backdrop looks at the tint; for
 * the others the tint passed in has no effect.
 */
#include "sharing/CardChoices.h"

#include <cmath>

namespace kd::sharing {

std::array<QColor, 2> colors(CardBackdrop backdrop, const AnimationTint& tint) {
  switch (backdrop) {
    case CardBackdrop::dark:
      return {QColor::fromRgbF(0, 0, 0), QColor::fromRgbF(0.08f, 0.08f, 0.08f)};
    case CardBackdrop::light:
      return {QColor::fromRgbF(1, 1, 1), QColor::fromRgbF(0.94f, 0.94f, 0.94f)};
    case CardBackdrop::twilight:
      return {QColor::fromRgbF(0.12f, 0.13f, 0.25f), QColor::fromRgbF(0.42f, 0.43f, 0.63f)};
    case CardBackdrop::sunrise:
      return {QColor::fromRgbF(0.96f, 0.72f, 0.58f), QColor::fromRgbF(0.75f, 0.48f, 0.59f)};
    case CardBackdrop::fern:
      return {QColor::fromRgbF(0.56f, 0.74f, 0.62f), QColor::fromRgbF(0.17f, 0.36f, 0.37f)};
    // Leaves the switch for the tint's colours below, which also serve a value outside the enum.
    case CardBackdrop::custom:
      break;
  }
  return tint.colors();
}

GradientDirection gradientDirection(CardBackdrop backdrop, const AnimationTint& tint) {
  return backdrop == CardBackdrop::custom ? tint.direction() : GradientDirection::diagonal;
}

QColor markColor(CardBackdrop backdrop) {
  return backdrop == CardBackdrop::light ? QColor::fromRgbF(0, 0, 0, 0.55f) : QColor::fromRgbF(1, 1, 1, 0.9f);
}

// Three shapes share the width 360 and differ in height: portrait is 5 * 90 = 450, story 16 * 40 =
// 640. Wide is the story turned on its side, 640 by 360.
QSizeF designSize(CreationAspect aspect) {
  // Heights are whole units of a grid, rounded half away from zero.
  switch (aspect) {
    case CreationAspect::square:
      return {360, std::round(1 * 360.0)};
    case CreationAspect::portrait:
      return {360, std::round(5 * 90.0)};
    case CreationAspect::story:
      return {360, std::round(16 * 40.0)};
    case CreationAspect::wide:
      break;
  }
  return {640, std::round(9 * 40.0)};
}

}  // namespace kd::sharing
