// Colour treatment settings: how an icon's base artwork is recoloured before anything
// is drawn on it (unchanged, tinted, with chosen colours replaced, or reprinted in two
// inks). Only the treatment renderer looks at the mode; the record keeps its
// replacements and inks whatever the mode.
#pragma once

#include "json/EnumCases.h"
#include "json/JsonFwd.h"

#include <QColor>

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace kd {

enum class ArtworkColorMode { original, tint, replace, inks };
constexpr EnumCase<ArtworkColorMode> kArtworkColorModeCases[] = {
    {ArtworkColorMode::original, "Original"},
    {ArtworkColorMode::tint, "Tint"},
    {ArtworkColorMode::replace, "Replace Colors"},
    {ArtworkColorMode::inks, "Two Inks"},
};
constexpr std::span<const EnumCase<ArtworkColorMode>> enumCases(ArtworkColorMode) { return kArtworkColorModeCases; }

// An sRGB colour without alpha; components are never clamped here.
struct InkColor {
  double red = 0;
  double green = 0;
  double blue = 0;

  static const InkColor midnight;  // the default dark ink
  static const InkColor cream;     // the default light ink

  std::array<double, 3> rgb() const { return {red, green, blue}; }
  // The colour in sRGB, alpha 1.
  QColor color() const;
  bool operator==(const InkColor&) const = default;
};
inline constexpr InkColor InkColor::midnight{0.075, 0.12, 0.22};
inline constexpr InkColor InkColor::cream{1, 0.925, 0.78};

// One colour replacement. `range` is its tolerance, nominally 0…1. A replacement
// whose target equals its source changes nothing but is kept and stored.
struct ColorReplacement {
  InkColor source;
  InkColor target;
  double range = 0.5;
  bool operator==(const ColorReplacement&) const = default;
};

struct ArtworkTreatment {
  ArtworkColorMode mode = ArtworkColorMode::original;
  // In order: the earlier replacement wins a tie.
  std::vector<ColorReplacement> replacements;
  InkColor dark = InkColor::midnight;
  InkColor light = InkColor::cream;

  // Whether the treatment renderer must touch pixels at all.
  bool needsRendering() const;
  bool operator==(const ArtworkTreatment&) const = default;
};

// Treatments key the cache of rendered artwork: equal values hash equally.
std::size_t qHash(const InkColor& v, std::size_t seed = 0);
std::size_t qHash(const ColorReplacement& v, std::size_t seed = 0);
std::size_t qHash(const ArtworkTreatment& v, std::size_t seed = 0);

void encodeJson(JsonWriter& w, const InkColor& v);
void decodeJson(const JsonValue& j, InkColor& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const ColorReplacement& v);
void decodeJson(const JsonValue& j, ColorReplacement& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const ArtworkTreatment& v);
void decodeJson(const JsonValue& j, ArtworkTreatment& v, DecodeContext& context);

}  // namespace kd
