/*
 * Renders a frame of fire into a bitmap sized from device pixels and places it around the plate,
 * and separately turns pointer movement into a decaying gust and a springy jiggle. Drawing works
 * in units of half the plate's height, so a plate is 2 units high and the half-straight is width /
 * height − 1.
 */
#include "live/badges/render/BadgeFire.h"

#include "live/badges/raster/BadgeRaster.h"
#include "live/badges/render/BadgeBitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

QSize fireBitmapSize(double deviceHeight, double straight) {
  if (!std::isfinite(deviceHeight) || !std::isfinite(straight)) return {};
  const double rows = std::clamp(std::ceil(deviceHeight * 1.875), 48.0, 640.0);
  const double columns = std::ceil(rows * (2 * std::max(0.0, straight) + 4) / 3.75);
  // Checked in doubles: a badge rectangle from outside may be of any width.
  if (!(columns <= kBadgeRasterMaxSide) ||
      !badgeRasterSizeAccepted(static_cast<std::int64_t>(columns), static_cast<std::int64_t>(rows))) {
    return {};
  }
  return {static_cast<int>(columns), static_cast<int>(rows)};
}

void drawBadgeFire(QPainter& painter, const QRectF& around, bool flipped, double heat, double time, double gust) {
  const double h = around.height();
  if (!(heat > 0) || !(h > 0) || !painter.isActive()) return;
  const double s = std::max(0.0, around.width() / h - 1);
  const QSize size = fireBitmapSize(painter.deviceTransform().mapRect(around).height(), s);
  if (size.isEmpty()) return;
  QImage bitmap(size, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull()) return;
  // No stride is passed, which works because a QImage has no padding between rows of four-byte
  // pixels.
  renderFire(bitmap.bits(), size.width(), size.height(), static_cast<float>(s), static_cast<float>(heat),
             static_cast<float>(time), static_cast<float>(gust));
  const BadgeUnitSpace unit(painter, around, flipped);
  drawUnitBitmap(painter, QRectF(-2 - s, -1.2, 2 * s + 4, 3.75), bitmap);
}

void FireDraft::sample(QPointF point, const QRectF& badge, double now) {
  const double dt = now - sampledAt;
  const double h = badge.height();
  if (dt > 0 && dt < 0.2 && lastPoint && h > 0) {
    gust *= std::exp(-6.5 * dt);
    // A damped spring: angular frequency 15, decay rate 5.
    const double k = std::exp(-5 * dt);
    const double j = jiggle;
    // b makes the swing start at the current velocity: −5j + 15b = velocity. Being a closed form,
    // the free swing does not depend on the frame rate.
    const double b = (5 * j + velocity) / 15;
    const double next = k * (j * std::cos(15 * dt) + b * std::sin(15 * dt));
    velocity = -5 * next + 15 * k * (b * std::cos(15 * dt) - j * std::sin(15 * dt));
    jiggle = next;
    const QRectF zone = badge.adjusted(-0.35 * h, -0.45 * h, 0.35 * h, 0.45 * h);
    // Either end of the move may lie in the zone, so a fast pointer entering or leaving still
    // pushes.
    if (zone.contains(point) || zone.contains(*lastPoint)) {
      // The limit is reached at 0.1875 of the height, so at 3.75 on a badge 20 high.
      const double push = std::clamp(0.48 * (point.x() - lastPoint->x()) / h, -0.09, 0.09);
      velocity = std::clamp(velocity + 16 * push, -3.0, 3.0);
      gust = std::clamp(gust + push, -0.28, 0.28);
    }
  } else {
    gust = 0;
    jiggle = 0;
    velocity = 0;
  }
  lastPoint = point;
  sampledAt = now;
}

}  // namespace kd
