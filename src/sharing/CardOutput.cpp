/*
 * Works out a card's pixel sides from its shape and edge, and builds the picker texts, the size
 * label from that same calculation.
 */
#include "sharing/CardOutput.h"

#include "json/EnumCases.h"

#include <cmath>

namespace kd::sharing {

QSize cardPixelSize(CreationAspect aspect, int edge) {
  // Sides are whole units of the shape's grid; the unit may be fractional.
  double unit = edge / 9.0;
  // Wide and story share the unit of a ninth: an edge of 720 gives 80, so a story card is 720 ×
  // 1280.
  double across = 16;
  double down = 9;
  switch (aspect) {
    case CreationAspect::square:
      unit = edge;
      across = down = 1;
      break;
    case CreationAspect::portrait:
      unit = edge * 0.25;
      across = 4;
      down = 5;
      break;
    case CreationAspect::story:
      across = 9;
      down = 16;
      break;
    case CreationAspect::wide:
      break;
  }
  // Rounding comes after the multiplication, so the error of a fractional unit isn't multiplied
  // with it.
  return {static_cast<int>(std::lround(across * unit)), static_cast<int>(std::lround(down * unit))};
}

std::string outputSizeLabel(CreationAspect aspect, int edge) {
  const QSize size = cardPixelSize(aspect, edge);
  return std::to_string(size.width()) + " \u00d7 " + std::to_string(size.height()) + " px";
}

std::string aspectItemLabel(CreationAspect aspect) {
  // Indexed by the enum's value, so the order must be that of CreationAspect.
  static constexpr const char* kRatios[] = {"1:1", "4:5", "9:16", "16:9"};
  return std::string(rawValue(aspect)) + " (" + kRatios[static_cast<int>(aspect)] + ")";
}

}  // namespace kd::sharing
