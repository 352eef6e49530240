/*
 * Gives the character record its JSON form; the one described field list serves both writing and
 * reading.
 */
#include "live/finder/characters/FinderCharacter.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(FinderCharacter, (), (id, name, face, style, badges, thumbnail))

void encodeJson(JsonWriter& w, const FinderCharacter& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, FinderCharacter& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
