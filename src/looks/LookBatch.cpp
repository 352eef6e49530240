/*
 * Describes the fields of both structs once, and the same lists serve writing and reading. A field
 * added to a struct needs adding to its list too, or the codec cannot see it.
 */
#include "looks/LookBatch.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(LookBatchItem, (),
                      (target, previous, previousFile, previousSpotify, outcome, detail, needsPermission))
BOOST_DESCRIBE_STRUCT(LookBatch, (), (id, look, items, undoStarted, appearance))

void encodeJson(JsonWriter& w, const LookBatchItem& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, LookBatchItem& v, DecodeContext& context) { decodeFields(j, v, context); }
void encodeJson(JsonWriter& w, const LookBatch& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, LookBatch& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
