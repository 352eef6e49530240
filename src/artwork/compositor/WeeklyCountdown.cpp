/*
 * Turns a reset deadline into a short label and a share of the week, then draws them as a pie, a
 * text or both. The factories return nothing when there is no time left to count, so drawing
 * starts from a usable value. Drawing measures the text, lays out the box and then chooses between
 * a banner shared with the percentage and a plate of its own. A layout-only call stops after that
 * choice, which lets the sharing question be answered by the same code that draws.
 */
#include "artwork/compositor/WeeklyCountdown.h"

#include "artwork/compositor/BadgeLayout.h"
#include "artwork/compositor/MaskClip.h"
#include "artwork/compositor/PaintDrawing.h"
#include "artwork/compositor/PercentageText.h"
#include "artwork/records/BadgeFonts.h"

#include <QPainterPath>

#include <cmath>
#include <cstdint>

namespace kd {

namespace {

constexpr double kWeekMinutes = 10080;

// Units are cut off, not rounded, and from one day on the minutes are dropped: 2999 minutes are 2
// days with 119 minutes over, giving "2d 1h".
std::string countdownLabel(std::int64_t minutes) {
  if (minutes < 60) return std::to_string(minutes) + "m";
  if (minutes < 1440) {
    const std::int64_t hours = minutes / 60;
    return std::to_string(hours) + "h " + std::to_string(minutes - 60 * hours) + "m";
  }
  const std::int64_t days = minutes / 1440;
  return std::to_string(days) + "d " + std::to_string((minutes - 1440 * days) / 60) + "h";
}

// The pie and the text in the box's local units; a gradient tint colours both afterwards.
void drawContent(QPainter& painter, const CountdownBox& box, CountdownMode mode, const BadgeText& text,
                 const WeeklyCountdown& countdown, QColor ink) {
  const double s = box.size;
  const double d = box.pieDiameter;
  if (mode == CountdownMode::pie || mode == CountdownMode::combined) {
    const QRectF square(0.24 * s, (box.height - d) / 2, d, d);
    painter.setPen(Qt::NoPen);
    QColor track = ink;
    // The track is the ink at 28 percent of its own alpha, so a translucent ink gets a fainter
    // track.
    track.setAlphaF(ink.alphaF() * 0.28f);
    painter.setBrush(track);
    painter.drawEllipse(square);
    painter.setBrush(ink);
    // make caps the fraction at exactly 1, so a week or more takes this branch and gets a plain
    // disc without a line from centre to rim.
    if (countdown.fraction >= 1) {
      painter.drawEllipse(square);
    } else {
      // From twelve o'clock clockwise by the share of the week left. In these y-up units the
      // painter's angles turn the other way, so the clockwise sweep is positive.
      QPainterPath wedge;
      wedge.moveTo(square.center());
      // Angle -90 is the bottom of the square in the usual y-down view and therefore the top here.
      // A fraction of 0.25 sweeps 90 degrees.
      wedge.arcTo(square, -90, 360 * countdown.fraction);
      wedge.closeSubpath();
      painter.drawPath(wedge);
    }
  }
  if (mode == CountdownMode::label || mode == CountdownMode::combined) {
    painter.save();
    painter.translate(0.24 * s + d + box.gap, (box.height - text.height()) / 2);
    text.draw(painter, ink);
    painter.restore();
  }
}

// Draws the content at `origin` scaled by `scale`; with a gradient tint through a layer that
// the gradient fills source-in, so the pie, its track and the text all take the gradient.
void drawScaledContent(IconCanvas& canvas, QPointF origin, double scale, const CountdownBox& box, CountdownMode mode,
                       const BadgeText& text, const WeeklyCountdown& countdown, const Style& style) {
  const bool gradient = style.countdownTint && style.countdownTint->end;
  // Qt applies the left factor first, so the content is scaled about its own corner and the origin
  // itself is not scaled.
  QTransform local = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x(), origin.y());
  if (!gradient) {
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setTransform(local, true);
    drawContent(painter, box, mode, text, countdown, text.color());
    painter.restore();
    return;
  }
  // The layer has the canvas image's pixel size and starts transparent, because source-in keeps
  // the gradient just where the content left alpha.
  QImage layer(canvas.image().size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter painter(&layer);
    painter.setRenderHints(canvas.painter().renderHints());
    // This painter starts without the canvas's transform, so it is appended here to land the
    // content on the same pixels as a direct draw.
    painter.setWorldTransform(local * canvas.canvasTransform());
    // Only the alpha of this ink survives source-in; opaque white keeps the track at 0.28 and the
    // rest at full strength.
    drawContent(painter, box, mode, text, countdown, Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The gradient runs over the width between the two insets of 0.24 × size, so its ends fall on
    // the content and not on the plate's margins.
    fill(*style.countdownTint, painter, QRectF(0.24 * box.size, 0, box.width - 0.48 * box.size, box.height));
  }
  QPainter& painter = canvas.painter();
  painter.save();
  // The layer is already in device pixels; keeping the transform would apply it twice.
  painter.resetTransform();
  painter.drawImage(0, 0, layer);
  painter.restore();
}

}  // namespace

std::optional<WeeklyCountdown> WeeklyCountdown::make(const std::optional<QDateTime>& deadline, const QDateTime& now) {
  if (!deadline || !deadline->isValid() || !now.isValid()) return std::nullopt;
  const double seconds = now.msecsTo(*deadline) / 1000.0;
  if (seconds <= 0) return std::nullopt;
  // Rounding up keeps the last seconds at "1m" instead of "0m"; 3541 seconds become 60 minutes and
  // read "1h 0m".
  const auto minutes = static_cast<std::int64_t>(std::ceil(seconds / 60));
  return WeeklyCountdown{countdownLabel(minutes), std::min(static_cast<double>(minutes) / kWeekMinutes, 1.0)};
}

std::optional<WeeklyCountdown> WeeklyCountdown::forReading(const Style& style, const std::optional<Reading>& reading,
                                                           const QDateTime& now) {
  if (style.countdownMode.value_or(CountdownMode::off) == CountdownMode::off) return std::nullopt;
  if (!reading || !reading->valid(now)) return std::nullopt;
  return make(reading->reset, now);
}

bool WeeklyCountdown::usesSharedBackground(const Style& style, std::optional<double> used) const {
  if (!style.showsUsage() || !used || style.hidePercentage == true) return false;
  const std::optional<BadgeText> text = percentageText(style, style.displayedPercent(*used));
  // A null canvas is allowed because draw returns before touching it when layoutOnly is set.
  return text && draw(nullptr, style, nullptr, &*text, nullptr, true);
}

bool WeeklyCountdown::draw(IconCanvas* canvas, const Style& style, const QImage* mask, const BadgeText* percentage,
                           PreviewTargets* targets, bool layoutOnly) const {
  const CountdownMode mode = style.countdownMode.value_or(CountdownMode::off);
  if (mode == CountdownMode::off) return false;
  Q_ASSERT(layoutOnly || canvas);
  const double s = style.countdownSize.value_or(32);
  const std::string position = style.countdownPosition.value_or("Top right");
  const bool banner = style.countdownBanner == true;
  const QColor ink = style.countdownTint ? style.countdownTint->color() : QColor(Qt::white);
  // The text is measured at the nominal size. Any shrinking to fit comes later through the
  // painter's scale, so the layout and the drawing use the same measurements.
  const BadgeText text(
      QString::fromStdString(label),
      BadgeFonts::resolve(style.countdownFont.value_or(std::string(BadgeFonts::defaultName)), 0.74 * s), ink);
  const CountdownBox box = countdownBox(mode, s, QSizeF(text.width(), text.height()), position, banner);
  // The null test must come first, since the percentage's width is read right after it.
  const bool shared = percentage && sharesBanner(box, position, style.corner, percentage->width(), style.size, banner);
  if (layoutOnly) return shared;

  QPainter& painter = canvas->painter();
  if (shared) {
    const SharedBanner layout = sharedBanner(box, position, style.corner, percentage->width(), style.size,
                                             percentage->capHeight(), percentage->descender());
    // The clip lives until the return, so it covers the band, the percentage and the countdown
    // together.
    MaskClip clip(*canvas, mask, layout.rect);
    QPainterPath band;
    band.addRect(layout.rect);
    fill(style.sharedBackground.value_or(BadgeBackground::banner), painter, band);
    percentage->draw(painter, layout.percentOrigin, layout.percentScale);
    if (targets) {
      // Regions are added with the left one first, and the percentage's corner tells which side it
      // is on.
      const bool percentLeft = std::string_view(style.corner).ends_with("left");
      targets->add(percentLeft ? "Percentage" : "Weekly reset",
                   percentLeft ? layout.percentageRegion : layout.resetRegion);
      targets->add(percentLeft ? "Weekly reset" : "Percentage",
                   percentLeft ? layout.resetRegion : layout.percentageRegion);
    }
    drawScaledContent(*canvas, layout.countdownOrigin, layout.countdownScale, box, mode, text, *this, style);
    // Tells the caller that the percentage is already on the canvas and must not be drawn again.
    return true;
  }
  if (targets) targets->add("Weekly reset", box.plate);
  MaskClip clip(*canvas, mask, box.plate);
  QPainterPath plate;
  // An unshared banner has square corners, while a plate is rounded by 8.
  if (banner) {
    plate.addRect(box.plate);
  } else {
    plate.addRoundedRect(box.plate, 8, 8);
  }
  fill(style.countdownBackground.value_or(BadgeBackground::countdown), painter, plate);
  drawScaledContent(*canvas, box.origin, box.scale, box, mode, text, *this, style);
  return false;
}

}  // namespace kd
