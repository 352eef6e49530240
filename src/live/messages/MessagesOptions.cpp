#include "live/messages/MessagesOptions.h"

#include "json/JsonCodec.h"

namespace kd {

void encodeJson(JsonWriter& w, const MessagesOptions& v) {
  w.beginObject();
  encodeMember(w, "double", v.doubleBubble);
  encodeMember(w, "background", v.background);
  encodeMember(w, "bubble", v.bubble);
  encodeMember(w, "gloss", v.gloss);
  encodeMember(w, "glow", v.glow);
  encodeMember(w, "typing", v.typing);
  encodeMember(w, "arrivals", v.arrivals);
  w.endObject();
}

void decodeJson(const JsonValue& j, MessagesOptions& v, DecodeContext& context) {
  const JsonObject& object = jsonObject(j);
  decodeMember(object, "double", v.doubleBubble, context);
  decodeMember(object, "background", v.background, context);
  decodeMember(object, "bubble", v.bubble, context);
  decodeMember(object, "gloss", v.gloss, context);
  decodeMember(object, "glow", v.glow, context);
  decodeMember(object, "typing", v.typing, context);
  decodeMember(object, "arrivals", v.arrivals, context);
  // Older files stored the fixed green and white; such a record follows the installed
  // icon's own colours.
  if (v.background == GradientStop{0.22, 0.84, 0.30} && v.bubble == GradientStop{1, 1, 1}) {
    const MessagesPalette palette = messagesPalette();
    v.background = palette.plate;
    v.bubble = palette.ink;
  }
}

}  // namespace kd
