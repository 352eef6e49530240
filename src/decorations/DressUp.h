// DressUp: which decorations an icon wears (string lights, eyes, snow globe, barricade,
// snow cap, confetti, foliage sprigs) and how they are set, with the small enumerations
// and sub-records it carries. Positions are in the 100 by 100 decoration unit space,
// y upwards. Stored as the optional "dressUp" of a style or a saved look.
#pragma once

#include "json/EnumCases.h"
#include "json/JsonFwd.h"
#include "shaders/ShaderMotion.h"

#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kd {

enum class LightPalette { colored, warm };
constexpr EnumCase<LightPalette> kLightPaletteCases[] = {
    {LightPalette::colored, "Multicolor"},
    {LightPalette::warm, "Warm White"},
};
constexpr std::span<const EnumCase<LightPalette>> enumCases(LightPalette) { return kLightPaletteCases; }

enum class LightPattern { steady, twinkle, blink };
constexpr EnumCase<LightPattern> kLightPatternCases[] = {
    {LightPattern::steady, "Steady"},
    {LightPattern::twinkle, "Twinkle"},
    {LightPattern::blink, "Blink"},
};
constexpr std::span<const EnumCase<LightPattern>> enumCases(LightPattern) { return kLightPatternCases; }

enum class HangingSide { automatic, left, right };
constexpr EnumCase<HangingSide> kHangingSideCases[] = {
    {HangingSide::automatic, "Automatic"},
    {HangingSide::left, "Left"},
    {HangingSide::right, "Right"},
};
constexpr std::span<const EnumCase<HangingSide>> enumCases(HangingSide) { return kHangingSideCases; }

enum class EyeStyle { googly, sleepy, button };
constexpr EnumCase<EyeStyle> kEyeStyleCases[] = {
    {EyeStyle::googly, "Googly"},
    {EyeStyle::sleepy, "Sleepy"},
    {EyeStyle::button, "Button"},
};
constexpr std::span<const EnumCase<EyeStyle>> enumCases(EyeStyle) { return kEyeStyleCases; }

enum class LightDrape { edges, single, double_, corner };
constexpr EnumCase<LightDrape> kLightDrapeCases[] = {
    {LightDrape::edges, "Corner Wrap"},
    {LightDrape::single, "Single Wrap"},
    {LightDrape::double_, "Double Wrap"},
    {LightDrape::corner, "Loose Corner"},
};
constexpr std::span<const EnumCase<LightDrape>> enumCases(LightDrape) { return kLightDrapeCases; }

// The drape a re-hang moves on to: edges, single, double, corner, then edges again.
LightDrape next(LightDrape drape);

enum class Foliage { laurels, ivy, pine };
constexpr EnumCase<Foliage> kFoliageCases[] = {
    {Foliage::laurels, "Laurels"},
    {Foliage::ivy, "Ivy"},
    {Foliage::pine, "Pine"},
};
constexpr std::span<const EnumCase<Foliage>> enumCases(Foliage) { return kFoliageCases; }

// The pose the user gave one foliage sprig.
struct SprigPlacement {
  QPointF center;
  double angle = 0;  // radians
  std::optional<double> scale;

  // `scale` clamped to 0.15 … 2; 1 when absent.
  double magnification() const;
  // Maps the sprig's own frame into unit space: scale by magnification, rotate by
  // angle, then move to center.
  QTransform transform() const;

  bool operator==(const SprigPlacement&) const = default;
};

// A wire point the user added to the string lights. Ids of added points are negative;
// built-in wire points have ids of 0 and above.
struct WireKnot {
  int id = 0;
  int span = 0;      // the (even) id of the wire span the point lies on
  double t = 0;      // position along the span, in the span's parameter
  double lower = 0;  // the stretch of the span the point bends: lower … upper
  double upper = 0;
  // The bend the wire already had at t when the point was added, so that adding it
  // leaves the wire unchanged; absent counts as (0, 0).
  std::optional<QPointF> initialOffset;

  // The knot's influence at span parameter x: a smooth bump, 1 at t and 0 outside the
  // open stretch (lower, upper), also for x that is not a number.
  double weight(double x) const;

  bool operator==(const WireKnot&) const = default;
};

struct DressUp {
  bool lights = false;
  bool eyes = false;
  // Dragged centres of eye 0 (left) and eye 1 (right).
  std::optional<std::map<int, QPointF>> eyePositions;
  std::optional<bool> snow;          // the snow globe
  std::optional<bool> construction;  // the "Under Construction" barricade
  std::optional<bool> snowCap;
  std::optional<bool> confetti;
  std::optional<int> confettiCount;
  std::optional<double> confettiSize;
  std::optional<std::set<Foliage>> foliage;
  std::optional<std::map<Foliage, SprigPlacement>> sprigPlacements;
  LightPalette palette = LightPalette::colored;
  std::optional<LightPattern> lightPattern;  // absent reads as twinkle
  EyeStyle expression = EyeStyle::googly;
  std::optional<LightDrape> drape;         // absent reads as single
  std::optional<HangingSide> hangingSide;  // absent reads as automatic
  std::optional<double> bulbSize;
  std::optional<double> bulbSpacing;
  std::optional<double> slack;
  // The user's edits of the wire: drag offsets by wire-point id, added points, and
  // ids of built-in points removed.
  std::optional<std::map<int, QPointF>> wireOffsets;
  std::optional<std::vector<WireKnot>> insertedPoints;
  std::optional<std::set<int>> removedPoints;
  // Re-hang counter, mixed into the wire's layout so that each re-hang gives a new wire.
  std::uint32_t hanging = 0;
  ShaderMotion motion = ShaderMotion::automatic;

  // Something is on: other code treats an inactive record as no decorations.
  bool active() const;
  // A decoration that can move is on (foliage alone cannot).
  bool hasMotion() const;
  // The decorations need per-frame refreshes.
  bool canAnimate() const;
  // What is on, for the decoration summary: "None", "String Lights", or the names
  // joined with " + ".
  std::string label() const;
  bool hasWireEdits() const;

  // Forgets every edit of the wire.
  void resetWire();
  // Removes one wire point: its drag offset, and the added knot or (for a built-in
  // point) records it as removed.
  void removeWirePoint(int id);
  // Hangs the wire anew: forgets its edits, moves on to the next drape and counts up.
  void rehang();

  bool operator==(const DressUp&) const = default;
};

void encodeJson(JsonWriter& w, const SprigPlacement& v);
void decodeJson(const JsonValue& j, SprigPlacement& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const WireKnot& v);
void decodeJson(const JsonValue& j, WireKnot& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const DressUp& v);
void decodeJson(const JsonValue& j, DressUp& v, DecodeContext& context);

}  // namespace kd
