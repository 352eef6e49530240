/*
 * Paints a dark rounded plate and a white ellipsis centred on it. The plate is a free function, so
 * another glyph can call it first and then draw its own symbol on top.
 */
#include "artwork/controls/CustomArtworkGlyph.h"

#include "artwork/controls/symbols/ControlSymbols.h"

#include <QLinearGradient>
#include <QPainter>

namespace kd {

void paintArtworkGlyphPlate(QPainter& painter, const QRectF& area) {
  // The save and restore pair hands back the caller's pen, brush and render hints, so a caller
  // that wants antialiasing must set it itself.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(area.topLeft(), area.bottomRight());
  gradient.setColorAt(0, QColor::fromRgbF(0.34F, 0.34F, 0.34F));
  gradient.setColorAt(1, QColor::fromRgbF(0.13F, 0.13F, 0.13F));
  const double corner = 0.24 * area.width();
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawRoundedRect(area, corner, corner);
  constexpr double kEdge = 0.6;
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.23F), kEdge));
  painter.setBrush(Qt::NoBrush);
  // A stroke straddles its path, so moving the path in by half the pen width, 0.3, keeps the edge
  // within `area`; the radius shrinks equally to keep the curves parallel.
  const QRectF inside = area.adjusted(kEdge / 2, kEdge / 2, -kEdge / 2, -kEdge / 2);
  painter.drawRoundedRect(inside, corner - kEdge / 2, corner - kEdge / 2);
  painter.restore();
}

CustomArtworkGlyph::CustomArtworkGlyph(QWidget* parent) : QWidget(parent) {}

void CustomArtworkGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintArtworkGlyphPlate(painter, rect());
  constexpr int kSymbol = 13;
  const QPixmap dots = symbolPixmap(ControlSymbol::ellipsis, Qt::white, kSymbol, devicePixelRatioF());
  painter.drawPixmap(QPointF((width() - kSymbol) / 2.0, (height() - kSymbol) / 2.0), dots);
}

}  // namespace kd
