// The glyph of the custom-artwork tile: an ellipsis on the dark rounded glyph plate.
#pragma once

#include <QWidget>

class QPainter;

namespace kd {

// The dark plate behind the artwork-source glyphs, filling `area`: corner radius 0.24 of
// its width, a grey gradient from the top-left to the bottom-right corner, a thin white
// edge inside.
void paintArtworkGlyphPlate(QPainter& painter, const QRectF& area);

class CustomArtworkGlyph : public QWidget {
 public:
  explicit CustomArtworkGlyph(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kd
