/*
 * Turns the changelog's JSON text into entries sorted by build. history() does this once for the
 * bundled resource and keeps the result; a resource that cannot be opened gives an empty list,
 * just as undecodable text does.
 */
#include "settings/views/ReleaseEntry.h"

#include "json/JsonError.h"
#include "json/JsonFile.h"

#include <QFile>

#include <algorithm>

namespace kd {

BOOST_DESCRIBE_STRUCT(ReleaseEntry, (), (version, build, notes))

void decodeJson(const JsonValue& j, ReleaseEntry& v, DecodeContext& c) { decodeFields(j, v, c); }

std::vector<ReleaseEntry> ReleaseEntry::decodeHistory(std::string_view json) {
  std::vector<ReleaseEntry> entries;
  try {
    entries = decodeJsonText<std::vector<ReleaseEntry>>(json);
  } catch (const JsonError&) {
    return {};
  }
  // Builds 7, 9, 7 become 9, 7, 7, with the two sevens still in file order.
  std::ranges::stable_sort(entries, std::ranges::greater{}, &ReleaseEntry::build);
  return entries;
}

const std::vector<ReleaseEntry>& ReleaseEntry::history() {
  static const std::vector<ReleaseEntry> entries = [] {
    QFile file(":/app/ReleaseNotes.json");
    if (!file.open(QIODevice::ReadOnly)) return std::vector<ReleaseEntry>{};
    return decodeHistory(file.readAll().toStdString());
  }();
  return entries;
}

}  // namespace kd
