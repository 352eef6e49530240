/*
 * Converts a live profile to and from JSON, and answers its account name and bundle identifier,
 * which both depend on whether a Claude copy is present.
 */
#include "live/ai/records/LiveProfile.h"

#include "json/JsonCodec.h"

namespace kd {

// The members are written to JSON in this order.
BOOST_DESCRIBE_STRUCT(LiveProfile, (), (id, product, name, showsOriginal, badgeOptions, style, claudeProfile))

std::string LiveProfile::account() const { return claudeProfile ? name : std::string(rawValue(product)); }

std::string LiveProfile::bundleIdentifier() const {
  return claudeProfile ? claudeProfile->bundleID : std::string(nativeIdentifier(product));
}

void encodeJson(JsonWriter& w, const LiveProfile& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, LiveProfile& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
