// The Finder live face: the installed artwork or a drawn two-tone face with its
// colours, shapes, proportions (in units of the 100-unit face grid) and motion
// switches.
#pragma once

#include "artwork/records/Paints.h"
#include "json/EnumCases.h"
#include "json/JsonFwd.h"
#include "shaders/IconShader.h"

#include <QByteArray>

#include <optional>
#include <span>

namespace kd {

struct FinderFace {
  enum class Eyes { classic, bold, glint, happy, googly, round, amber, velvet };
  enum class Nose { classic, button, slope, upturned, block };
  enum class Mouth { line, open, cat, smirk, surprised, grin };

  // True: no face is drawn; the app's background artwork or the installed Finder icon
  // shows instead.
  std::optional<bool> usesInstalledArtwork;
  GradientStop left{0, 0.71, 1};
  GradientStop right{0.96, 0.99, 1};
  // Absent: the default dark eyes (and their own iris accent for amber and velvet).
  std::optional<GradientStop> eyeColor;
  Eyes eyes = Eyes::classic;
  Mouth mouth = Mouth::line;
  double eyeSize = 1;
  double eyeSpacing = 1;
  // Positive moves the eyes down.
  double eyeHeight = 0;
  double mouthWidth = 1;
  double curve = 1;
  // Positive moves the mouth down.
  double mouthHeight = 0;
  // Absent: classic (see nose()).
  std::optional<Nose> noseShape;
  double noseLength = 1;
  double noseWidth = 1;
  // Inset of the face inside its plate.
  double padding = 0;
  bool followsPointer = true;
  bool blinks = true;
  bool idles = true;
  // A shader finish that older files kept in the face; loading moves it into the app's
  // style (LocalApp::migrateFinderFinish), and the drawing never reads it.
  std::optional<IconShader> finish;
  // Absent counts as true.
  std::optional<bool> reactsToCopy;

  // The face the Finder gets when its live face is added or reset: the defaults,
  // showing the installed artwork.
  static const FinderFace original;

  Nose nose() const { return noseShape.value_or(Nose::classic); }
  // The classic nose is stored as no shape.
  void setNose(Nose shape);
  // The face as JSON with sorted keys, so that equal faces share one key; absent when
  // the face cannot be encoded.
  std::optional<QByteArray> previewKey() const;

  bool operator==(const FinderFace&) const = default;
};

constexpr EnumCase<FinderFace::Eyes> kFinderEyesCases[] = {
    {FinderFace::Eyes::classic, "Classic"}, {FinderFace::Eyes::bold, "Bold"},     {FinderFace::Eyes::glint, "Glint"},
    {FinderFace::Eyes::happy, "Crescents"}, {FinderFace::Eyes::googly, "Googly"}, {FinderFace::Eyes::round, "Cartoon"},
    {FinderFace::Eyes::amber, "Honey"},     {FinderFace::Eyes::velvet, "Velvet"},
};
constexpr std::span<const EnumCase<FinderFace::Eyes>> enumCases(FinderFace::Eyes) { return kFinderEyesCases; }

constexpr EnumCase<FinderFace::Nose> kFinderNoseCases[] = {
    {FinderFace::Nose::classic, "Classic"},   {FinderFace::Nose::button, "Button"}, {FinderFace::Nose::slope, "Slope"},
    {FinderFace::Nose::upturned, "Upturned"}, {FinderFace::Nose::block, "Block"},
};
constexpr std::span<const EnumCase<FinderFace::Nose>> enumCases(FinderFace::Nose) { return kFinderNoseCases; }

constexpr EnumCase<FinderFace::Mouth> kFinderMouthCases[] = {
    {FinderFace::Mouth::line, "Smile"},
    {FinderFace::Mouth::open, "Open"},
    {FinderFace::Mouth::cat, "Cat"},
    {FinderFace::Mouth::smirk, "Smirk"},
    {FinderFace::Mouth::surprised, "Surprised O"},
    {FinderFace::Mouth::grin, "Grin"},
};
constexpr std::span<const EnumCase<FinderFace::Mouth>> enumCases(FinderFace::Mouth) { return kFinderMouthCases; }

// `finish` goes through the tolerant shader reader: a retired finish reads as absent.
void encodeJson(JsonWriter& w, const FinderFace& v);
void decodeJson(const JsonValue& j, FinderFace& v, DecodeContext& context);

}  // namespace kd
