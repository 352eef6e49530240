/*
 * Tells whether a colour treatment calls for pixel work, and gives the treatment and its nested
 * records their hashes and JSON conversion. The hashes build on each other: a treatment's takes in
 * those of its replacements and inks, and a replacement's those of its two colours.
 */
#include "artwork/records/ArtworkTreatment.h"

#include "json/JsonCodec.h"

#include <QHashFunctions>

#include <algorithm>

namespace kd {

// Boost.Describe exposes just the members listed, so a field added to a struct has to be added
// here too, and to its qHash by hand.
BOOST_DESCRIBE_STRUCT(InkColor, (), (red, green, blue))
BOOST_DESCRIBE_STRUCT(ColorReplacement, (), (source, target, range))
BOOST_DESCRIBE_STRUCT(ArtworkTreatment, (), (mode, replacements, dark, light))

QColor InkColor::color() const {
  return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

bool ArtworkTreatment::needsRendering() const {
  switch (mode) {
    case ArtworkColorMode::inks:
      return true;
    case ArtworkColorMode::replace:
      // An empty list gives false, as does one whose every target equals its source; the
      // comparison of components is exact.
      return std::any_of(replacements.begin(), replacements.end(),
                         [](const ColorReplacement& r) { return r.target != r.source; });
    case ArtworkColorMode::original:
    case ArtworkColorMode::tint:
      break;
  }
  return false;
}

std::size_t qHash(const InkColor& v, std::size_t seed) { return qHashMulti(seed, v.red, v.green, v.blue); }

std::size_t qHash(const ColorReplacement& v, std::size_t seed) { return qHashMulti(seed, v.source, v.target, v.range); }

std::size_t qHash(const ArtworkTreatment& v, std::size_t seed) {
  // qHashRange combines the replacements in sequence, in keeping with operator==, for which their
  // order matters.
  return qHashMulti(seed, static_cast<int>(v.mode), qHashRange(v.replacements.begin(), v.replacements.end()), v.dark,
                    v.light);
}

void encodeJson(JsonWriter& w, const InkColor& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, InkColor& v, DecodeContext& context) { decodeFields(j, v, context); }
void encodeJson(JsonWriter& w, const ColorReplacement& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, ColorReplacement& v, DecodeContext& context) { decodeFields(j, v, context); }
// The whole record is passed on whatever the mode, so nothing is dropped here for a mode that is
// not selected.
void encodeJson(JsonWriter& w, const ArtworkTreatment& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, ArtworkTreatment& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
