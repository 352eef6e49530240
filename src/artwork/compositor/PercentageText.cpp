#include "artwork/compositor/PercentageText.h"

#include "artwork/records/BadgeFonts.h"

#include <cmath>

namespace kd {

std::optional<QString> percentLabel(double percent) {
  if (!std::isfinite(percent)) return std::nullopt;
  // Formatted as a floating-point number, so no value reaches an integer conversion;
  // adding zero turns a rounded −0 into 0.
  return QString::number(std::round(percent) + 0.0, 'f', 0) + QLatin1Char('%');
}

std::optional<BadgeText> percentageText(const Style& style, double percent) {
  const std::optional<QString> label = percentLabel(percent);
  if (!label) return std::nullopt;
  return BadgeText(*label, BadgeFonts::resolve(style.font, style.size), Qt::white);
}

}  // namespace kd
