/*
 * Renders a whole usage animation ahead of time, so that playing it costs only a copy. make draws
 * each frame with artwork, at the percentage that value gives for that step, and paints it into
 * its own cell of one wide sheet; frame turns a time into a cell index and cuts that cell out.
 */
#include "finish/UsageTransition.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PaintDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {

double UsageTransition::value(double from, double to, double progress) {
  const double c = std::clamp(progress, 0.0, 1.0);
  // From 20 to 60 at c = 0.25 the factor is 2.5 × 0.0625 = 0.15625, which gives 26.25.
  return from + (3 - 2 * c) * c * c * (to - from);
}

std::optional<UsageTransition> UsageTransition::make(const QImage& base, const Style& style, double from, double to,
                                                     bool animateHighlight,
                                                     const std::optional<WeeklyCountdown>& countdown) {
  if (!style.showsUsage()) return std::nullopt;
  QImage sheet(cellSide * count, cellSide, QImage::Format_ARGB32_Premultiplied);
  if (sheet.isNull()) return std::nullopt;
  sheet.fill(Qt::transparent);

  // What every frame shares is made once.
  ArtworkOptions options;
  options.badgeMask = insetTileMask(base, int(IconCanvas::units));
  const ArtworkBlend blend = style.usageBlend.value_or(ArtworkBlend::normal);
  if (blend != ArtworkBlend::normal || style.usageEnd) {
    options.blendedFill = applying(blend, base, style.usagePaint(), style.opacity);
  }
  options.countdown = countdown;

  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 makes g exactly 1 in the last cell, so the sheet ends on `to`.
    const double g = double(i) / (count - 1);
    options.glowPhase = animateHighlight ? g + 0.25 : 0.25;
    // Zero in the first and last cells and close to 1 half-way.
    options.motionLight = animateHighlight ? 4 * g * (1 - g) : 0;
    options.waterTime = 2 * g;
    options.waterTilt = 0;
    // The factor 1 - g fades the kick out and makes it zero in the last cell.
    options.waterKick = (1 - g) * std::sin(std::numbers::pi * g) * std::sin(3 * std::numbers::pi * g);
    const QImage frame = artwork(base, style, value(from, to, g), options);
    painter.drawImage(QRectF(cellSide * i, 0, cellSide, cellSide), frame);
  }
  return UsageTransition(std::move(sheet));
}

QImage UsageTransition::frame(double t) const {
  // At 0.45 s this is 13.5, which the cast below cuts down to 13.
  const double position = t / duration * (count - 1);
  // Written so that a NaN lands on the first frame.
  const int index = position >= count - 1 ? count - 1 : position > 0 ? int(position) : 0;
  const int h = sheet_.height();
  return sheet_.copy(index * h, 0, h, h);
}

}  // namespace kd
