// The program's brand on share cards: the wordmark picture and the glyph, drawn in one
// colour as a mask.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace kd::sharing {

// The wordmark "ShareWordmark.png" of the program's resources, loaded once on first use
// (thread-safe); null when it is missing or unreadable.
const QImage& studioWordmark();

// The brand glyph filling `rect` in `color`: a block of the colour masked by the
// program's brand mark, its petals in place.
void drawStudioGlyph(QPainter& painter, const QRectF& rect, const QColor& color);

// `mask`'s alpha filled with `color`, stretched over `rect`.
void drawMasked(QPainter& painter, const QImage& mask, const QRectF& rect, const QColor& color);

}  // namespace kd::sharing
