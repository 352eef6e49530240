// The red Dock badge a preview shows over an icon: the plate with its count, and the badge
// effect around it, placed the way the Dock (or the app switcher) places it. Drawn in a
// square 1.32 times the icon's side, centred on the icon, so the badge may stand out
// beyond the icon's corner.
#pragma once

#include "live/badges/BadgeOptions.h"

#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;

namespace kd {

inline constexpr double kSampleBadgeScale = 1.32;

struct SampleBadge {
  std::int64_t count = 0;
  BadgeEffect effect = BadgeEffect::off;
  double heat = 0;
  bool switcher = false;  // the app switcher's larger badge, further out
  // The pointer's sideways push (FireDraft): its gust bends flames, its jiggle swings drips.
  double push = 0;
};

// The plate for an icon of side `u` centred at `centre` (y down) whose count text is
// `textWidth` wide: 0.37u high (0.388u in the switcher), as wide as the text plus 0.08u,
// never narrower than high nor wider than u, at the icon's top right.
QRectF sampleBadgePlate(QPointF centre, double u, double textWidth, bool switcher);

// The plate of `badge` painted in `square` (as paintSampleBadge places it).
QRectF sampleBadgePlate(const QRectF& square, const SampleBadge& badge);

// The count as the user's locale writes it, with grouping separators.
QString sampleBadgeText(std::int64_t count);

// Paints the badge in `square` (side × 1.32, y down) at `time` seconds into its effect;
// nothing while the count is below 1. Leaves the painter's state as it found it.
void paintSampleBadge(QPainter& painter, const QRectF& square, const SampleBadge& badge, double time);

}  // namespace kd
