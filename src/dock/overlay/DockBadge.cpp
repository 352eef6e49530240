/*
 * Computes the hole that lets a badge show through artwork, the opacity of the effect around it,
 * and the stored vertical offset. The fade is advanced only by calls to its update, which must
 * come with times that do not run backwards.
 */
#include "dock/overlay/DockBadge.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace kd::dock {

QRectF badgeHole(double labelWidth, QSizeF viewSize, double canvasScale, double offset) {
  const double w = viewSize.width(), h = viewSize.height();
  const double s = std::min(w, h) / canvasScale;
  const double inset = (w - s) / 2;
  const double holeHeight = 0.4 * s;
  const double holeWidth = std::min(std::max(holeHeight, labelWidth + 0.08 * s), s);
  return {w - inset - holeWidth, inset - 0.01 * s + offset, holeWidth, holeHeight};
}

double badgeLabelWidth(const QString& label, double pointSize) {
  QFont font = QGuiApplication::font();
  // Qt requires a point size above zero, which a tiny or empty view may not give.
  font.setPointSizeF(std::max(pointSize, 0.01));
  return QFontMetricsF(font).horizontalAdvance(label);
}

double BadgeFade::update(double edge, bool fullyVisible, double now) {
  if (!edgeKnown_ || std::abs(edge - lastEdge_) > 0.1) movedAt_ = now;
  edgeKnown_ = true;
  lastEdge_ = edge;
  const double target = fullyVisible && now - movedAt_ >= 0.065 ? 1 : 0;
  // The running fade's direction sets the duration; a new target counts from the next call.
  const double duration = fadeTarget_ == 1 ? 0.18 : 0.065;
  const double u = std::clamp((now - fadeStart_) / duration, 0.0, 1.0);
  const double value = fadeFrom_ + (fadeTarget_ - fadeFrom_) * u * u * (3 - 2 * u);
  // A reversal starts from the opacity just reached, so it does not jump.
  if (target != fadeTarget_) {
    fadeFrom_ = value;
    fadeTarget_ = target;
    fadeStart_ = now;
  }
  return value;
}

void BadgeFade::reset() {
  edgeKnown_ = false;
  fadeFrom_ = fadeTarget_ = 0;
}

// Clamped while still 64 bits wide, so a huge stored number cannot wrap when narrowed.
DockBadgeAlignment::DockBadgeAlignment(UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      points_(static_cast<int>(std::clamp<std::int64_t>(defaults.get(kDockBadgeVerticalOffsetPoints), -12, 12))) {}

void DockBadgeAlignment::setPoints(int points) {
  if (points == points_) return;
  points_ = points;
  defaults_.set(kDockBadgeVerticalOffsetPoints, std::int64_t{points});
  emit pointsChanged(points);
}

}  // namespace kd::dock
