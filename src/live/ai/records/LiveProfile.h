// LiveProfile: the configuration of one AI live icon — which product, the name it is
// listed under, its Style, its badge effect, whether it is switched off, and for a
// separate Claude copy the copy it stands for. "live-icons.json" holds them in order.
#pragma once

#include "json/JsonFwd.h"
#include "live/ai/product/Product.h"
#include "live/ai/records/ClaudeProfileTarget.h"
#include "live/badges/BadgeOptions.h"
#include "records/Style.h"

#include <QUuid>

#include <optional>
#include <string>

namespace kd {

struct LiveProfile {
  // Also the key of the profile's running tile and usage reading.
  QUuid id;
  Product product = Product::chat;
  std::string name;
  // True: the live icon is off and the application keeps its original icon; a stored
  // false behaves like unset.
  std::optional<bool> showsOriginal;
  std::optional<BadgeOptions> badgeOptions;
  Style style;
  // Present only for a separate Claude copy.
  std::optional<ClaudeProfileTarget> claudeProfile;

  // The name shown in account rows: the product's raw value, or the copy's name.
  std::string account() const;
  // The copy's bundle identifier, else the product's.
  std::string bundleIdentifier() const;

  bool operator==(const LiveProfile&) const = default;
};

void encodeJson(JsonWriter& w, const LiveProfile& v);
void decodeJson(const JsonValue& j, LiveProfile& v, DecodeContext& context);

}  // namespace kd
