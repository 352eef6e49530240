// The program's brand mark as a drawing: eight translucent petals in a ring. The widget
// that unfolds it in windows and the share card's glyph, which masks a block of colour
// with it, draw this one picture.
#pragma once

#include <QColor>

#include <functional>

class QPainter;

namespace kd {

inline constexpr int kStudioMarkPetals = 8;

// The mark in a square of side `side` at the painter's origin, in `primary` ink: petal `i`
// unfolded as far as `progress(i)` gives (0 at the centre and clear, 1 in place and
// opaque); every petal in place without `progress`.
void drawStudioMark(QPainter& painter, double side, const QColor& primary,
                    const std::function<double(int)>& progress = {});

}  // namespace kd
