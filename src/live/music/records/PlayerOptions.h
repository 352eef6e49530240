// The options of one music app's live icon: the cover frame, how progress and time
// show, and their paints. Consumers read the derived members, which give older records
// and out-of-range numbers sensible values.
#pragma once

#include "artwork/records/Paints.h"
#include "json/EnumCases.h"
#include "json/JsonFwd.h"

#include <optional>
#include <span>
#include <string>

namespace kd {

enum class CoverTemplate { sleeve, squircle, vinyl, jewel, prism, turntable };
constexpr EnumCase<CoverTemplate> kCoverTemplateCases[] = {
    {CoverTemplate::sleeve, "Album cover"}, {CoverTemplate::squircle, "App squircle"},
    {CoverTemplate::vinyl, "Vinyl sleeve"}, {CoverTemplate::jewel, "CD jewel case"},
    {CoverTemplate::prism, "Prismatic CD"}, {CoverTemplate::turntable, "Spinning record"},
};
constexpr std::span<const EnumCase<CoverTemplate>> enumCases(CoverTemplate) { return kCoverTemplateCases; }

// The disc templates, which turn while the track plays.
constexpr bool rotates(CoverTemplate t) { return t == CoverTemplate::prism || t == CoverTemplate::turntable; }

enum class ProgressStyle { hidden, edge, bar, both };
constexpr EnumCase<ProgressStyle> kProgressStyleCases[] = {
    {ProgressStyle::hidden, "Off"},
    {ProgressStyle::edge, "Cover edge"},
    {ProgressStyle::bar, "Bar"},
    {ProgressStyle::both, "Edge and bar"},
};
constexpr std::span<const EnumCase<ProgressStyle>> enumCases(ProgressStyle) { return kProgressStyleCases; }

constexpr bool hasEdge(ProgressStyle s) { return s == ProgressStyle::edge || s == ProgressStyle::both; }
constexpr bool hasBar(ProgressStyle s) { return s == ProgressStyle::bar || s == ProgressStyle::both; }

enum class PlayerTime { hidden, elapsed, remaining };
constexpr EnumCase<PlayerTime> kPlayerTimeCases[] = {
    {PlayerTime::hidden, "Hidden"},
    {PlayerTime::elapsed, "Elapsed"},
    {PlayerTime::remaining, "Remaining"},
};
constexpr std::span<const EnumCase<PlayerTime>> enumCases(PlayerTime) { return kPlayerTimeCases; }

enum class PlayerTimeCorner { lowerLeft, lowerRight, upperLeft, upperRight };
constexpr EnumCase<PlayerTimeCorner> kPlayerTimeCornerCases[] = {
    {PlayerTimeCorner::lowerLeft, "Bottom left"},
    {PlayerTimeCorner::lowerRight, "Bottom right"},
    {PlayerTimeCorner::upperLeft, "Top left"},
    {PlayerTimeCorner::upperRight, "Top right"},
};
constexpr std::span<const EnumCase<PlayerTimeCorner>> enumCases(PlayerTimeCorner) { return kPlayerTimeCornerCases; }

// Lengths are points on the 256-point tile canvas.
struct PlayerOptions {
  // Carried and compared; nothing depends on it.
  bool enabled = false;
  // Older progress switch, read only through indicator() while progressStyle is absent.
  bool progress = true;
  // Older time switch, read only through timeMode() while clock is absent.
  bool time = false;
  // Absent or true: the playing track's cover; false: the app's own icon.
  std::optional<bool> albumArtwork;
  // Absent or true: the cover stays while paused.
  std::optional<bool> keepPaused;
  std::optional<PlayerTime> clock;
  // Absent: bottom left.
  std::optional<PlayerTimeCorner> clockCorner;
  // Absent: 26; the renderer clamps it to 16…60.
  std::optional<double> clockSize;
  std::optional<std::string> clockFont;
  // Older paint of the time text.
  std::optional<AnimationTint> clockPaint;
  std::optional<ProgressStyle> progressStyle;
  std::optional<double> progressThickness;
  std::optional<double> progressPadding;
  std::optional<double> barSideInset;
  std::optional<double> barBottomInset;
  // Older paint of the progress.
  std::optional<AnimationTint> progressPaint;
  std::optional<BadgeBackground> progressAppearance;
  std::optional<BadgeBackground> trackAppearance;
  std::optional<BadgeBackground> timeAppearance;
  std::optional<BadgeBackground> plateAppearance;
  // Stored under the key "template".
  CoverTemplate template_ = CoverTemplate::sleeve;

  // progressStyle, else edge or hidden after the older switch.
  ProgressStyle indicator() const;
  // clock, else elapsed or hidden after the older switch.
  PlayerTime timeMode() const;
  // Line width of edge ring and bar: 4 when absent, within 1…12.
  double thickness() const;
  // Gap between cover and edge ring: 2 when absent, within 0…24.
  double padding() const;
  // Bar inset from the cover's sides: 12 when absent, within 0…48.
  double sideInset() const;
  // Bar inset from the cover's bottom: barBottomInset, else the stored progressPadding,
  // else 16; within 0…48.
  double bottomInset() const;
  // clockFont when present and not empty, else the default badge font.
  std::string timeFont() const;

  // The paints of the played part, the unplayed track, the time text and its plate.
  // Reading falls back to the older paints and fixed defaults; writing stores a whole
  // BadgeBackground, after which the older paints no longer matter.
  BadgeBackground progressInk() const;
  BadgeBackground trackInk() const;
  BadgeBackground timeInk() const;
  BadgeBackground plateInk() const;
  void setProgressInk(const BadgeBackground& ink) { progressAppearance = ink; }
  void setTrackInk(const BadgeBackground& ink) { trackAppearance = ink; }
  void setTimeInk(const BadgeBackground& ink) { timeAppearance = ink; }
  void setPlateInk(const BadgeBackground& ink) { plateAppearance = ink; }

  bool operator==(const PlayerOptions&) const = default;
};

void encodeJson(JsonWriter& w, const PlayerOptions& v);
void decodeJson(const JsonValue& j, PlayerOptions& v, DecodeContext& context);

}  // namespace kd
