// A badge text measured and drawn in canvas units: a font's point size counts as canvas
// units, so a 40-point percentage label is 40 units tall whatever the bitmap's size.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

namespace kd {

class BadgeText {
 public:
  BadgeText(QString text, const QFont& font, QColor color);

  const QString& text() const { return text_; }
  QColor color() const { return color_; }
  double width() const { return width_; }    // advance width
  double height() const { return height_; }  // line height: ascent + descent
  double capHeight() const { return capHeight_; }
  double descender() const { return descender_; }  // negative: below the baseline

  // Draws the text with the bottom-left corner of its line box at the origin of the
  // painter's y-up coordinates, in its own colour.
  void draw(QPainter& painter) const;
  // The same with `pen` in place of the text's colour (a layer that a gradient colours later).
  void draw(QPainter& painter, QColor pen) const;
  // Draws the text scaled by `scale` with its line box's bottom-left corner at `origin`.
  void draw(QPainter& painter, QPointF origin, double scale) const;

 private:
  QString text_;
  QFont font_;  // at the reference pixel size
  QColor color_;
  double scale_;  // canvas units per reference pixel
  double width_, height_, capHeight_, descender_;
};

}  // namespace kd
