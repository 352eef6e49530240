// The generic application symbol, the picture the desktop would give an application that
// is not installed: a rounded tile outlined in grey with a smaller one inside.
#pragma once

#include <QImage>

namespace kd {

// The symbol on a transparent square of `side` pixels.
QImage appSymbol(int side);

}  // namespace kd
