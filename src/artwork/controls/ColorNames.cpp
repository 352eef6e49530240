/*
 * Names a colour by first splitting off the near-grays, then looking up a hue family, then
 * qualifying it by lightness.
 */
#include "artwork/controls/ColorNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kd {

namespace {

struct HueName {
  double below;  // degrees: the family runs up to this hue
  const char* name;
};

// Must stay ascending, as the first bound above the hue wins. Red stands at both ends because hue
// wraps: 348 passes pink's 345 and reaches the last entry.
constexpr std::array<HueName, 9> kHues{{
    {15, "red"},
    {45, "orange"},
    {70, "yellow"},
    {165, "green"},
    {195, "cyan"},
    {255, "blue"},
    {290, "purple"},
    {345, "pink"},
    {361, "red"},
}};

}  // namespace

QString colorName(const QColor& color) {
  const QColor hsl = color.toHsl();
  const double lightness = hsl.lightnessF();
  const double chroma =
      std::max({color.redF(), color.greenF(), color.blueF()}) - std::min({color.redF(), color.greenF(), color.blueF()});
  // Uses the channel spread, since HSL saturation can be high for colours that look almost black
  // or white.
  if (chroma < 0.08) {
    if (lightness < 0.1) return "black";
    if (lightness > 0.93) return "white";
    if (lightness < 0.35) return "dark gray";
    if (lightness > 0.7) return "light gray";
    return "gray";
  }
  const double hue = hsl.hslHueF() * 360;
  const char* name = "red";
  for (const HueName& h : kHues) {
    if (hue < h.below) {
      name = h.name;
      break;
    }
  }
  // Dark orange is what people call brown.
  if (std::string_view(name) == "orange" && lightness < 0.4) return "brown";
  if (lightness < 0.3) return QString("dark ") + name;
  if (lightness > 0.75) return QString("light ") + name;
  return name;
}

}  // namespace kd
