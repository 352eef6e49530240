// The look of the Safari live icon: a compass drawn from the installed Safari icon,
// from one of the artwork sets or procedurally, with its tints, dial, needle and the
// way download progress shows.
#pragma once

#include "artwork/records/Paints.h"
#include "json/EnumCases.h"
#include "json/JsonFwd.h"
#include "live/browsers/records/SafariArchive.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kd {

struct SafariCompass {
  enum class Frame { porcelain, brass, graphite, steel };
  enum class Dial { ocean, lagoon, midnight };
  enum class Needle { juice, lancet, field, pennant, rose };
  enum class Finish { enamel, grain, brushed, engraved };
  enum class Download { rim, fill, liquid, off };
  enum class Hub { original, gold, onyx };
  // The ready-made looks the editor offers; the raw value is the title.
  enum class Preset { original, juice, classic, army, gps, water, flight, earth, scout };

  std::optional<GradientStop> frameTint;
  std::optional<GradientStop> dialTint;
  std::optional<GradientStop> needleTint;
  std::optional<GradientStop> marksTint;
  std::optional<GradientStop> downloadTint;
  // Absent: a procedural compass.
  std::optional<SafariArchive> archive;
  // The sets that lend their dial and needle to `archive` (see dialDonor()).
  std::optional<SafariArchive> archiveDial;
  std::optional<SafariArchive> archiveNeedle;
  std::optional<Hub> hub;
  // True: the installed Safari icon with its needle lifted off.
  std::optional<bool> systemArtwork;
  Frame frame = Frame::porcelain;
  Dial dial = Dial::ocean;
  Needle needle = Needle::juice;
  Finish finish = Finish::enamel;
  // Drawn clamped to 4…64.
  std::int64_t pips = 8;
  bool spin = true;
  Download download = Download::rim;

  // The look of a preset: the default compass with its set, artwork and download.
  static SafariCompass preset(Preset preset);

  // The name of the current look: "Original", "Juice" or the set's title.
  std::string_view presetTitle() const;
  // The set lending its dial or needle: only between sets that accept parts.
  std::optional<SafariArchive> dialDonor() const;
  std::optional<SafariArchive> needleDonor() const;
  bool floatsOnWater() const { return archive == SafariArchive::water; }

  // The colours the drawing uses: the tints where set, else per material or set.
  QColor casingColor() const;
  // Start and end of the dial's gradient.
  std::array<QColor, 2> dialColors() const;
  QColor progressColor() const;
  QColor pointColor() const;
  QColor marksColor() const;

  bool operator==(const SafariCompass&) const = default;
};

constexpr EnumCase<SafariCompass::Frame> kSafariFrameCases[] = {
    {SafariCompass::Frame::porcelain, "Porcelain"},
    {SafariCompass::Frame::brass, "Brass"},
    {SafariCompass::Frame::graphite, "Graphite"},
    {SafariCompass::Frame::steel, "Steel"},
};
constexpr std::span<const EnumCase<SafariCompass::Frame>> enumCases(SafariCompass::Frame) { return kSafariFrameCases; }

constexpr EnumCase<SafariCompass::Dial> kSafariDialCases[] = {
    {SafariCompass::Dial::ocean, "Ocean"},
    {SafariCompass::Dial::lagoon, "Lagoon"},
    {SafariCompass::Dial::midnight, "Midnight"},
};
constexpr std::span<const EnumCase<SafariCompass::Dial>> enumCases(SafariCompass::Dial) { return kSafariDialCases; }

constexpr EnumCase<SafariCompass::Needle> kSafariNeedleCases[] = {
    {SafariCompass::Needle::juice, "Juice"},       {SafariCompass::Needle::lancet, "Lancet"},
    {SafariCompass::Needle::field, "Field Arrow"}, {SafariCompass::Needle::pennant, "Swallowtail"},
    {SafariCompass::Needle::rose, "Compass Rose"},
};
constexpr std::span<const EnumCase<SafariCompass::Needle>> enumCases(SafariCompass::Needle) {
  return kSafariNeedleCases;
}

constexpr EnumCase<SafariCompass::Finish> kSafariFinishCases[] = {
    {SafariCompass::Finish::enamel, "Enamel"},
    {SafariCompass::Finish::grain, "Fine grain"},
    {SafariCompass::Finish::brushed, "Brushed"},
    {SafariCompass::Finish::engraved, "Engraved"},
};
constexpr std::span<const EnumCase<SafariCompass::Finish>> enumCases(SafariCompass::Finish) {
  return kSafariFinishCases;
}

constexpr EnumCase<SafariCompass::Download> kSafariDownloadCases[] = {
    {SafariCompass::Download::rim, "Progress ring"},
    {SafariCompass::Download::fill, "Rising fill"},
    {SafariCompass::Download::liquid, "Liquid"},
    {SafariCompass::Download::off, "Off"},
};
constexpr std::span<const EnumCase<SafariCompass::Download>> enumCases(SafariCompass::Download) {
  return kSafariDownloadCases;
}

constexpr EnumCase<SafariCompass::Hub> kSafariHubCases[] = {
    {SafariCompass::Hub::original, "Original"},
    {SafariCompass::Hub::gold, "Brass"},
    {SafariCompass::Hub::onyx, "Onyx"},
};
constexpr std::span<const EnumCase<SafariCompass::Hub>> enumCases(SafariCompass::Hub) { return kSafariHubCases; }

constexpr EnumCase<SafariCompass::Preset> kSafariPresetCases[] = {
    {SafariCompass::Preset::original, "Original"}, {SafariCompass::Preset::juice, "Juice"},
    {SafariCompass::Preset::classic, "Classic"},   {SafariCompass::Preset::army, "Army"},
    {SafariCompass::Preset::gps, "GPS"},           {SafariCompass::Preset::water, "Water"},
    {SafariCompass::Preset::flight, "Flight"},     {SafariCompass::Preset::earth, "Earth"},
    {SafariCompass::Preset::scout, "Scout"},
};
constexpr std::span<const EnumCase<SafariCompass::Preset>> enumCases(SafariCompass::Preset) {
  return kSafariPresetCases;
}

void encodeJson(JsonWriter& w, const SafariCompass& v);
void decodeJson(const JsonValue& j, SafariCompass& v, DecodeContext& context);

}  // namespace kd
