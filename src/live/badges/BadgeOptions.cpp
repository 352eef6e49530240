/*
 * Works out when a badge effect plays and how strongly, and stores the options as JSON, member by
 * member on decoding so that an unknown effect label can fall back to `off`.
 */
#include "live/badges/BadgeOptions.h"

#include "json/JsonCodec.h"

#include <algorithm>
#include <cmath>

namespace kd {

BOOST_DESCRIBE_STRUCT(BadgeOptions, (), (effect, threshold, growsWithCount, trigger))

BadgeTrigger BadgeOptions::activeTrigger() const {
  if (trigger) return *trigger;
  return effect == BadgeEffect::ripple ? BadgeTrigger::increase : BadgeTrigger::sustained;
}

double BadgeOptions::strength(std::int64_t count) const {
  if (growsWithCount == false) return 0.7;
  const std::int64_t t = std::max<std::int64_t>(threshold, 1);
  // In doubles: a count far below a huge threshold must not overflow the difference.
  const double excess = std::max(0.0, static_cast<double>(count) - static_cast<double>(t));
  // With threshold 1, a count of 19 has an excess of 18, and log10(10) = 1 gives 0.76; the cap is
  // reached at 63.
  return std::min(1.0, 0.28 + 0.48 * std::log10(1 + 0.5 * excess));
}

void encodeJson(JsonWriter& w, const BadgeOptions& v) { encodeFields(w, v); }

void decodeJson(const JsonValue& j, BadgeOptions& v, DecodeContext& context) {
  const JsonObject& object = jsonObject(j);
  // Read as plain text first: an unknown label is forgiven, a missing or mistyped one still
  // throws.
  std::string effect;
  decodeMember(object, "effect", effect, context);
  v.effect = enumFromRaw<BadgeEffect>(effect).value_or(BadgeEffect::off);
  decodeMember(object, "threshold", v.threshold, context);
  decodeMember(object, "growsWithCount", v.growsWithCount, context);
  decodeMember(object, "trigger", v.trigger, context);
}

}  // namespace kd
