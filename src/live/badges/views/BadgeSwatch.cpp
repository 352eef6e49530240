/*
 * Paints one badge effect as a small sample: a red disc, the effect, then the count, in that order
 * because later layers cover earlier ones. Nothing here advances time: swatchTime turns a date
 * into seconds, swatchAnimates says whether movement is wanted, and setTime stores a value and
 * schedules the repaint that reads it.
 */
#include "live/badges/views/BadgeSwatch.h"

#include "live/badges/render/BadgeEffectPainter.h"
#include "live/badges/views/BadgeView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kd {

double swatchTime(const QDateTime& date, bool reduceMotion) {
  if (reduceMotion) return 0.65;
  static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
  const double seconds = static_cast<double>(reference.msecsTo(date)) / 1000;
  // fmod keeps the sign of its dividend, so one second before the reference gives -1, which the
  // return wraps to 2047.
  const double time = std::fmod(seconds, 2048.0);
  return time < 0 ? time + 2048 : time;
}

bool swatchAnimates(BadgeEffect effect, bool chosen, bool hovered, bool reduceMotion) {
  return !reduceMotion && effect != BadgeEffect::off && effect != BadgeEffect::wax && (chosen || hovered);
}

BadgeSwatch::BadgeSwatch(BadgeEffect effect, QWidget* parent) : QWidget(parent), effect_(effect) {
  setFixedHeight(64);
  setMinimumWidth(10);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeSwatch::setTime(double time) {
  if (time == time_) return;
  time_ = time;
  update();
}

void BadgeSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();
  const QRectF badge(bounds.center().x() - 13, bounds.center().y() - 13, 26, 26);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBadgeRed);
  painter.drawEllipse(badge);

  // Wax stays unclipped because its seal covers the disc.
  const bool wax = effect_ == BadgeEffect::wax;
  painter.save();
  if (!wax) {
    // The effect may overlap the badge's outer 1.9 points, no further.
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(bounds);
    // The rectangle and the inset circle overlap, so odd-even filling leaves a hole 26 - 3.8 =
    // 22.2 points wide.
    clip.addEllipse(badge.adjusted(1.9, 1.9, -1.9, -1.9));
    painter.setClipPath(clip);
  }
  drawBadgeEffect(painter, effect_, badge, true, 0.83, time_, 0, bounds);
  painter.restore();

  const QString eight = QStringLiteral("8");
  if (wax) {
    drawSealCount(painter, eight, badge, true);
    return;
  }
  painter.setFont(badgeCountFont(16, *this));
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, eight);
}

}  // namespace kd
