// Small symbols drawn by the program itself, since the desktop's icon theme may lack
// them: two opposed arrows (swap), arrows, a cross in a circle, a five-pointed star,
// outlined or filled (favourites), the glyphs of the inspector's choice tiles, a play
// triangle and an arrow turning back (reset), the settings' status marks (ticks, a
// padlock, a grid of four), the Safari rows' compass, dial and turning arrow, a record,
// the inspector rows' symbols (the Mail rows' envelope, pencil and full tray among them)
// and their bold chevron.
#pragma once

#include <QColor>
#include <QPixmap>

namespace kd {

enum class ControlSymbol {
  swapArrows,
  arrowRight,
  crossInCircle,
  star,
  starFill,
  minus,
  arrowUp,
  arrowDown,
  ellipsis,
  pieFill,
  digits,
  clockCheck,
  photoFill,
  smileFill,
  bubbleFill,
  twoBubblesFill,
  checkmark,
  checkmarkCircleFill,
  lockFill,
  squareGridFill,
  playFill,
  arrowTurnBack,
  compassFill,
  dialMarks,
  arrowClockwise,
  recordFill,
  appBadge,
  appFill,
  paintbrushFill,
  sparkles,
  eyeglasses,
  clockFill,
  sealFill,
  chevronRight,
  envelopeFill,
  pencil,
  trayFullFill,
};

// The symbol in `color` on a transparent square of `side` device-independent pixels,
// drawn at `devicePixelRatio`.
QPixmap symbolPixmap(ControlSymbol symbol, const QColor& color, int side, qreal devicePixelRatio);

}  // namespace kd
