// The options of the Messages live icon: one or two bubbles, the plate and bubble
// colours, gloss, glow and which signals it follows.
#pragma once

#include "artwork/records/Paints.h"
#include "json/JsonFwd.h"
#include "live/messages/records/BubbleStyle.h"
#include "live/messages/records/MessagesPalette.h"

namespace kd {

struct MessagesOptions {
  // Two bubbles instead of one.
  bool double_ = false;
  GradientStop background = messagesPalette().plate;
  GradientStop bubble = messagesPalette().ink;
  double gloss = 0;
  double glow = 0;
  // Show typing dots (and poll the typing signal).
  bool typing = true;
  // Hop when a message arrives (and poll the unread count).
  bool arrivals = true;

  // The look these options draw; the defaults give the installed icon's.
  BubbleStyle artwork() const { return {double_, background, bubble, gloss, glow}; }

  bool operator==(const MessagesOptions&) const = default;
};

// All seven keys are written and required. A record holding the green plate and white
// bubble of older files reads with the installed icon's colours instead.
void encodeJson(JsonWriter& w, const MessagesOptions& v);
void decodeJson(const JsonValue& j, MessagesOptions& v, DecodeContext& context);

}  // namespace kd
