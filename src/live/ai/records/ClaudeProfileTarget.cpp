/*
 * Converts the record to and from JSON from one description of its members, which both directions
 * share.
 */
#include "live/ai/records/ClaudeProfileTarget.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(ClaudeProfileTarget, (), (app, bundleID, dataDirectory))

void encodeJson(JsonWriter& w, const ClaudeProfileTarget& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, ClaudeProfileTarget& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
