// Small line symbols drawn by the program itself, since the desktop's icon theme may
// lack them: two opposed arrows (swap), an arrow to the right, a cross in a circle, and
// a five-pointed star, outlined or filled (favourites).
#pragma once

#include <QColor>
#include <QPixmap>

namespace kd {

enum class ControlSymbol { swapArrows, arrowRight, crossInCircle, star, starFill };

// The symbol in `color` on a transparent square of `side` device-independent pixels,
// drawn at `devicePixelRatio`.
QPixmap symbolPixmap(ControlSymbol symbol, const QColor& color, int side, qreal devicePixelRatio);

}  // namespace kd
