/*
 * Draws four squares of different greys over the shared plate.
 */
#include "artwork/controls/IconLibraryGlyph.h"

#include "artwork/controls/CustomArtworkGlyph.h"

#include <QPainter>

namespace kd {

IconLibraryGlyph::IconLibraryGlyph(QWidget* parent) : QWidget(parent) {}

void IconLibraryGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintArtworkGlyphPlate(painter, rect());
  // Drawn on a 32 by 32 grid stretched over the plate.
  constexpr struct {
    double x;
    double y;
    float grey;
  } kSquares[] = {{5, 5, 1.0F}, {17, 5, 0.76F}, {5, 17, 0.55F}, {17, 17, 0.88F}};
  // The plate function restores the painter's hints, so antialiasing has to be set again.
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling comes after the plate, which is drawn in widget coordinates. In a widget 48 wide, a
  // 10-unit square becomes 15 wide.
  painter.scale(width() / 32.0, height() / 32.0);
  painter.setPen(Qt::NoPen);
  for (const auto& square : kSquares) {
    painter.setBrush(QColor::fromRgbF(square.grey, square.grey, square.grey));
    painter.drawRoundedRect(QRectF(square.x, square.y, 10, 10), 3, 3);
  }
}

}  // namespace kd
