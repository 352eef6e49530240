/*
 * Gives a kept icon its shown name, library entry and JSON form, and words the tally of an import.
 * A stored online result takes precedence over the file's own data.
 */
#include "library/PersonalIcon.h"

#include "json/JsonCodec.h"

#include <QStringList>

namespace kd {

BOOST_DESCRIBE_STRUCT(PersonalIcon, (), (id, filename, collection, online))

std::string PersonalIcon::name() const {
  if (online) return online->name;
  const std::size_t dot = filename.find_last_of('.');
  // "a.b.icns" gives "a.b", while ".png" has its only dot in front and stays whole.
  return dot == std::string::npos || dot == 0 ? filename : filename.substr(0, dot);
}

LibraryIcon PersonalIcon::libraryIcon() const {
  if (online) return online->libraryIcon();
  return {.id = "personal-" + id, .name = name(), .designer = {}, .credit = {}, .tags = {}, .collection = collection};
}

void encodeJson(JsonWriter& w, const PersonalIcon& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, PersonalIcon& v, DecodeContext& context) { decodeFields(j, v, context); }

QString PersonalIconImport::summary() const {
  // Two added and one failed read "Imported 2 · 1 unreadable".
  if (added + existing + failed < 1) return QStringLiteral("No ICNS, PNG, or Icon Composer files found.");
  QStringList parts{QStringLiteral("Imported %1").arg(added)};
  if (existing > 0) parts << QStringLiteral("%1 already in My Icons").arg(existing);
  if (failed > 0) parts << QStringLiteral("%1 unreadable").arg(failed);
  return parts.join(QStringLiteral(" · "));
}

}  // namespace kd
