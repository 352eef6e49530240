// An icon of "My Icons", the user's own collection: a file imported from disk or a kept
// result of the online search, and the tally of one import.
#pragma once

#include "json/JsonFwd.h"
#include "library/LibraryIcon.h"
#include "library/MacIconResult.h"

#include <QString>

#include <optional>
#include <string>

namespace kd {

// The collection of every kept online result.
inline constexpr const char* kOnlineCollection = "macOSicons";

struct PersonalIcon {
  // 64 lower-case hex digits of a SHA-256 digest; also the name of the icon's folder.
  std::string id;
  // The imported file's name, or a kept result's name followed by ".png".
  std::string filename;
  // The folder the file was imported from, or kOnlineCollection.
  std::string collection;
  std::optional<MacIconResult> online;

  // The result's name, else the file name without its last extension.
  std::string name() const;
  // What a pick from "My Icons" hands on.
  LibraryIcon libraryIcon() const;

  bool operator==(const PersonalIcon&) const = default;
};

void encodeJson(JsonWriter& w, const PersonalIcon& v);
void decodeJson(const JsonValue& j, PersonalIcon& v, DecodeContext& context);

struct PersonalIconImport {
  int added = 0;
  int existing = 0;
  int failed = 0;

  QString summary() const;

  bool operator==(const PersonalIconImport&) const = default;
};

}  // namespace kd
