/*
 * Places and paints the sample badge. The square gives the icon's side u, u gives the plate's
 * height, and that gives the font whose text width decides the plate's width. Painting goes from
 * plate to effect to count; the effect is clipped to the outside of the plate, except for wax,
 * which covers the plate and has its count drawn by drawSealCount.
 */
#include "live/badges/render/SampleBadge.h"

#include "live/badges/render/BadgeEffectPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kd {

namespace {

// The system's red.
const QColor kPlateRed(255, 59, 48);

double plateHeight(double u, bool switcher) { return (switcher ? 0.388 : 0.37) * u; }

QFont countFont(double plateHeight) {
  QFont font = QGuiApplication::font();
  // Qt does not accept a pixel size below 1, hence the floor for tiny icons. With u = 100 the
  // plate is 37 high and the font 21 pixels.
  font.setPixelSize(std::max(1, static_cast<int>(0.59 * plateHeight)));
  font.setWeight(QFont::Medium);
  return font;
}

}  // namespace

QRectF sampleBadgePlate(QPointF centre, double u, double textWidth, bool switcher) {
  const double height = plateHeight(u, switcher);
  // std::clamp needs a lower bound no greater than the upper one, which the inner max ensures.
  const double width = std::clamp(textWidth + 0.08 * u, height, std::max(height, u));
  // The right edge is fixed, so a longer count widens the plate to the left.
  const double right = centre.x() + (switcher ? 0.495 : 0.474) * u;
  const double top = centre.y() - (switcher ? 0.5 : 0.486) * u;
  return {right - width, top, width, height};
}

QRectF sampleBadgePlate(const QRectF& square, const SampleBadge& badge) {
  const double u = square.width() / kSampleBadgeScale;
  const QFontMetricsF metrics(countFont(plateHeight(u, badge.switcher)));
  return sampleBadgePlate(square.center(), u, metrics.horizontalAdvance(sampleBadgeText(badge.count)), badge.switcher);
}

QString sampleBadgeText(std::int64_t count) { return QLocale().toString(static_cast<qlonglong>(count)); }

void paintSampleBadge(QPainter& painter, const QRectF& square, const SampleBadge& badge, double time) {
  if (badge.count < 1) return;
  const double u = square.width() / kSampleBadgeScale;
  const QString text = sampleBadgeText(badge.count);
  const QFont font = countFont(plateHeight(u, badge.switcher));
  const QRectF plate = sampleBadgePlate(square, badge);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPlateRed);
  painter.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
  if (badge.heat > 0) {
    painter.save();
    if (badge.effect != BadgeEffect::wax) {
      // The effect goes around the plate, never over it.
      QPainterPath outside;
      // The plate's area lies in both shapes and so is covered twice, which odd-even filling
      // leaves out.
      outside.setFillRule(Qt::OddEvenFill);
      outside.addRect(square);
      outside.addRoundedRect(plate, plate.height() / 2, plate.height() / 2);
      painter.setClipPath(outside, Qt::IntersectClip);
    }
    drawBadgeEffect(painter, badge.effect, plate, true, badge.heat, time, badge.push, square);
    // Drops the clip before the count is drawn, as it would cut away everything on the plate.
    painter.restore();
    if (badge.effect == BadgeEffect::wax) {
      drawSealCount(painter, text, plate, true);
      painter.restore();
      return;
    }
  }
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(plate, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace kd
