// The percentage label of a usage value: the value rounded to a whole number (halves away
// from zero) followed by "%", in the style's badge font and size, white.
#pragma once

#include "artwork/compositor/BadgeText.h"
#include "records/Style.h"

#include <QString>

#include <optional>

namespace kd {

// "73%" for 72.5; nothing for a value that is not finite.
std::optional<QString> percentLabel(double percent);

// The label in the style's font, at `style.size` points, white; nothing for a value that is not finite.
std::optional<BadgeText> percentageText(const Style& style, double percent);

}  // namespace kd
