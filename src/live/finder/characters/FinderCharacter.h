// A saved Finder character: a named snapshot of the Finder live face with the app's
// Style and badge effect, and a small picture for the library. "finder-characters.json"
// holds them in library order.
#pragma once

#include "json/JsonFwd.h"
#include "live/badges/BadgeOptions.h"
#include "live/finder/records/FinderFace.h"
#include "records/Style.h"

#include <QByteArray>
#include <QUuid>

#include <optional>
#include <string>

namespace kd {

struct FinderCharacter {
  // Kept when the character is updated or renamed.
  QUuid id;
  // Stored trimmed.
  std::string name;
  FinderFace face;
  Style style;
  // Absent: no badge effect.
  std::optional<BadgeOptions> badges;
  // TIFF of the app's icon at 128 by 128 pixels when the character was saved.
  std::optional<QByteArray> thumbnail;

  bool operator==(const FinderCharacter&) const = default;
};

void encodeJson(JsonWriter& w, const FinderCharacter& v);
void decodeJson(const JsonValue& j, FinderCharacter& v, DecodeContext& context);

}  // namespace kd
