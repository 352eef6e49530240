// A short spoken name for a colour ("dark blue", "light gray"), what screen readers say
// for a colour swatch: a hue family, or a gray level for colours with little chroma,
// with "dark" or "light" for the extremes of lightness.
#pragma once

#include <QColor>
#include <QString>

namespace kd {

QString colorName(const QColor& color);

}  // namespace kd
