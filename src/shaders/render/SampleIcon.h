// A small sample icon for the renderer's tests and benchmark: a blue rounded square with
// a light band and an orange disc, transparent corners and a clear strip above it, so
// finishes have edges, flat colours, gradients and a roof line to work on.
#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace kd::testing {

inline QImage sampleIcon(int side = 256) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(side / 256.0, side / 256.0);
  QLinearGradient fill(0, 40, 0, 240);
  fill.setColorAt(0, QColor(40, 120, 230));
  fill.setColorAt(1, QColor(20, 40, 120));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(24, 40, 208, 200), 46, 46);
  painter.setBrush(QColor(235, 240, 250));
  painter.drawRect(QRectF(24, 150, 208, 22));
  painter.setBrush(QColor(250, 140, 30));
  painter.drawEllipse(QPointF(128, 110), 48, 48);
  return image;
}

}  // namespace kd::testing
