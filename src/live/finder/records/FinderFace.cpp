/*
 * Stores the face as JSON through one described field list, and derives the preview key and the
 * default installed-artwork face from the same struct.
 */
#include "live/finder/records/FinderFace.h"

#include "json/JsonFile.h"

namespace kd {

// The order here is the order of keys in the written JSON. A field missing from this list would be
// neither saved, loaded nor part of the preview key.
BOOST_DESCRIBE_STRUCT(FinderFace, (),
                      (usesInstalledArtwork, left, right, eyeColor, eyes, mouth, eyeSize, eyeSpacing, eyeHeight,
                       mouthWidth, curve, mouthHeight, noseShape, noseLength, noseWidth, padding, followsPointer,
                       blinks, idles, finish, reactsToCopy))

const FinderFace FinderFace::original = [] {
  FinderFace face;
  face.usesInstalledArtwork = true;
  return face;
}();

void FinderFace::setNose(Nose shape) { noseShape = shape == Nose::classic ? std::nullopt : std::optional(shape); }

std::optional<QByteArray> FinderFace::previewKey() const {
  try {
    return QByteArray::fromStdString(encodeSortedJsonText(*this));
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

void encodeJson(JsonWriter& w, const FinderFace& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, FinderFace& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
