/*
 * Draws the countdown first, since it decides whether the percentage still needs a plate: its draw
 * returns true when it has put both labels on one banner. Otherwise the plate is filled under the
 * mask and the text is drawn over it.
 */
#include "artwork/compositor/Badges.h"

#include "artwork/compositor/BadgeLayout.h"
#include "artwork/compositor/MaskClip.h"
#include "artwork/compositor/PaintDrawing.h"
#include "artwork/compositor/PercentageText.h"

#include <QPainterPath>

#include <cmath>

namespace kd {

void drawBadges(IconCanvas& canvas, const Style& style, std::optional<double> percent, const WeeklyCountdown* countdown,
                const QImage* mask, PreviewTargets* targets) {
  const std::optional<BadgeText> text =
      percent && style.showsUsage() && style.hidePercentage != true ? percentageText(style, *percent) : std::nullopt;
  if (!text) {
    if (countdown) countdown->draw(&canvas, style, mask, nullptr, targets, false);
    return;
  }
  if (countdown && countdown->draw(&canvas, style, mask, &*text, targets, false)) return;

  const PercentagePlate layout = percentagePlate(QSizeF(text->width(), text->height()), style.size, style.corner);
  if (targets) targets->add("Percentage", layout.plate);
  QPainter& painter = canvas.painter();
  {
    // The clip lives as long as this block, so the text drawn after it is not cut by the mask.
    MaskClip clip(canvas, mask, layout.plate);
    QPainterPath plate;
    plate.addRoundedRect(layout.plate, 8, 8);
    fill(style.percentageBackground.value_or(BadgeBackground::percentage), painter, plate);
  }
  text->draw(painter, layout.textOrigin, layout.scale);
}

}  // namespace kd
