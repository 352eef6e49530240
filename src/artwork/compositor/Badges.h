// The usage labels on an icon: the percentage on its rounded plate and the weekly reset
// countdown, drawn by the compositor. Visibility rules are applied by the callers, who
// adjust the style they hand over.
#pragma once

#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PreviewTargets.h"
#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"

#include <QImage>

#include <optional>

namespace kd {

// Draws the percentage (when given, finite, usage is shown and the older switch does not
// hide it) and the countdown (when given) on the canvas. `mask` (Grayscale8 of the canvas's
// side) clips the plates and the countdown, not the percentage text. Regions go to `targets`.
void drawBadges(IconCanvas& canvas, const Style& style, std::optional<double> percent, const WeeklyCountdown* countdown,
                const QImage* mask, PreviewTargets* targets);

}  // namespace kd
