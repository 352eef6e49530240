#include "artwork/compositor/BadgeText.h"

#include <QFontMetricsF>

namespace kd {

namespace {

// Text is laid out at one pixel size, which no screen resolution changes, and scaled to the
// font's size by the painter, so measuring and drawing agree at every bitmap size.
constexpr int kReferencePixels = 100;

}  // namespace

BadgeText::BadgeText(QString text, const QFont& font, QColor color)
    : text_(std::move(text)), font_(font), color_(color) {
  const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
  font_.setPixelSize(kReferencePixels);
  font_.setHintingPreference(QFont::PreferNoHinting);
  scale_ = size / kReferencePixels;
  const QFontMetricsF metrics(font_);
  width_ = metrics.horizontalAdvance(text_) * scale_;
  height_ = (metrics.ascent() + metrics.descent()) * scale_;
  capHeight_ = metrics.capHeight() * scale_;
  descender_ = -metrics.descent() * scale_;
}

void BadgeText::draw(QPainter& painter) const { draw(painter, color_); }

void BadgeText::draw(QPainter& painter, QPointF origin, double scale) const {
  painter.save();
  painter.translate(origin);
  painter.scale(scale, scale);
  draw(painter);
  painter.restore();
}

void BadgeText::draw(QPainter& painter, QColor pen) const {
  painter.save();
  painter.scale(scale_, -scale_);  // y down again, for glyphs
  painter.setFont(font_);
  painter.setPen(pen);
  painter.drawText(QPointF(0, descender_ / scale_), text_);
  painter.restore();
}

}  // namespace kd
