#include "live/messages/records/MessagesOptions.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(MessagesOptions, (), (double_, background, bubble, gloss, glow, typing, arrivals))

void encodeJson(JsonWriter& w, const MessagesOptions& v) { encodeFields(w, v); }

void decodeJson(const JsonValue& j, MessagesOptions& v, DecodeContext& context) {
  decodeFields(j, v, context);
  // Older files stored the fixed green and white of the unmeasured palette; such a
  // record follows the installed icon's own colours.
  if (const MessagesPalette unmeasured; v.background == unmeasured.plate && v.bubble == unmeasured.ink) {
    const MessagesPalette palette = messagesPalette();
    v.background = palette.plate;
    v.bubble = palette.ink;
  }
}

}  // namespace kd
