// Paints: the small value records that describe colour on an icon (a solid colour or
// a two-colour gradient), the blend mode a paint is laid with, and the plate behind
// a badge text. All colours are sRGB without alpha; every use supplies an opacity.
#pragma once

#include "json/EnumCases.h"
#include "json/JsonFwd.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <span>
#include <utility>

namespace kd {

struct GradientStop {
  double red = 0;
  double green = 0;
  double blue = 0;

  // The colour in sRGB, alpha 1.
  QColor color() const;
  bool operator==(const GradientStop&) const = default;
};

enum class GradientDirection { across, down, diagonal };
constexpr EnumCase<GradientDirection> kGradientDirectionCases[] = {
    {GradientDirection::across, "Across"},
    {GradientDirection::down, "Down"},
    {GradientDirection::diagonal, "Diagonal"},
};
constexpr std::span<const EnumCase<GradientDirection>> enumCases(GradientDirection) { return kGradientDirectionCases; }

// The start and end unit points of a direction, y counting from the top.
std::pair<QPointF, QPointF> units(GradientDirection direction);
// The start and end points of a direction across `rect` in y-up coordinates.
std::pair<QPointF, QPointF> points(GradientDirection direction, const QRectF& rect);

struct AnimationTint {
  double red = 1.0;
  double green = 1.0;
  double blue = 1.0;
  std::optional<GradientStop> end;
  std::optional<GradientDirection> gradientDirection;

  // The start colour in sRGB, alpha 1.
  QColor color() const;
  // The start colour, then the end colour (the start again when solid).
  std::array<QColor, 2> colors() const;
  // `gradientDirection`, or diagonal when absent.
  GradientDirection direction() const;
  // The colour at a position, as [red, green, blue]; positions outside 0…1 extrapolate.
  std::array<double, 3> components(double atX, double fromTop) const;

  bool operator==(const AnimationTint&) const = default;
};

enum class ArtworkBlend {
  normal,
  overlay,
  softLight,
  multiply,
  screen,
  color,
  linearBurn,
  hardLight,
  difference,
  plusDarker
};
constexpr EnumCase<ArtworkBlend> kArtworkBlendCases[] = {
    {ArtworkBlend::normal, "Normal"},          {ArtworkBlend::overlay, "Overlay"},
    {ArtworkBlend::softLight, "Soft light"},   {ArtworkBlend::multiply, "Multiply"},
    {ArtworkBlend::screen, "Screen"},          {ArtworkBlend::color, "Color"},
    {ArtworkBlend::linearBurn, "Linear Burn"}, {ArtworkBlend::hardLight, "Hard Light"},
    {ArtworkBlend::difference, "Difference"},  {ArtworkBlend::plusDarker, "Plus Darker"},
};
constexpr std::span<const EnumCase<ArtworkBlend>> enumCases(ArtworkBlend) { return kArtworkBlendCases; }

struct BadgeBackground {
  AnimationTint tint;
  double opacity = 1;
  std::optional<ArtworkBlend> blend;

  static const BadgeBackground percentage;
  static const BadgeBackground countdown;
  static const BadgeBackground banner;

  // The start colour with alpha = opacity.
  QColor color() const;
  bool operator==(const BadgeBackground&) const = default;
};

void encodeJson(JsonWriter& w, const GradientStop& v);
void decodeJson(const JsonValue& j, GradientStop& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const AnimationTint& v);
void decodeJson(const JsonValue& j, AnimationTint& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const BadgeBackground& v);
void decodeJson(const JsonValue& j, BadgeBackground& v, DecodeContext& context);

}  // namespace kd
