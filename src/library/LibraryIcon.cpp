/*
 * Reads icon catalogues from a local folder and from the service, and works out where each icon's
 * picture lies. Both catalogues decode into the same struct, but a bad local one becomes an empty
 * list, while a bad service answer throws to the caller. The id then decides the picture's source:
 * its prefix selects a local file, and anything else leads to the service host.
 */
#include "library/LibraryIcon.h"

#include "json/JsonFile.h"

#include <QFile>

#include <algorithm>
#include <cctype>

namespace kd {

// Lists the members for Boost.Describe; a field added to the struct has to be named here as well
// to be visible to reflection.
BOOST_DESCRIBE_STRUCT(LibraryIcon, (), (id, name, designer, credit, tags, collection))

bool LibraryIcon::bundled() const { return id.starts_with("juice-"); }

QUrl LibraryIcon::url(bool thumbnail, const QUrl& host, const QString& folder) const {
  const QString file = QString::fromStdString(id);
  if (bundled()) {
    const QString path = folder + "/" + file + (thumbnail ? "-thumb.png" : ".png");
    // Qt's ":" resource paths need the qrc scheme as a URL: ":/IconLibrary/juice-a.png" becomes
    // "qrc:/IconLibrary/juice-a.png". A folder on disk gives a file URL.
    return path.startsWith(":") ? QUrl("qrc" + path) : QUrl::fromLocalFile(path);
  }
  QUrl address = host;
  address.setPath("/icons/" + file);
  return address;
}

// Lowercasing goes through QString, so it also covers letters beyond ASCII. If either list is
// empty, the result is false.
bool LibraryIcon::matches(const std::vector<std::string>& appTags) const {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) {
    const QString own = QString::fromStdString(tag).toLower();
    return std::any_of(appTags.begin(), appTags.end(),
                       [&](const std::string& app) { return QString::fromStdString(app).toLower() == own; });
  });
}

void encodeJson(JsonWriter& w, const LibraryIcon& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, LibraryIcon& v, DecodeContext& context) { decodeFields(j, v, context); }

std::vector<LibraryIcon> builtInLibrary(const QString& folder) {
  QFile file(folder + "/catalog.json");
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  try {
    return decodeJsonText<std::vector<LibraryIcon>>(std::string_view(text.constData(), text.size()));
  } catch (const JsonError&) {
    return {};
  }
}

std::vector<LibraryIcon> communityIcons(const QByteArray& body) {
  std::vector<LibraryIcon> icons =
      decodeJsonText<std::vector<LibraryIcon>>(std::string_view(body.constData(), body.size()));
  // A UUID has only hex digits and hyphens, so a kept id adds no "/" to the path built in `url`.
  // As "j" is not a hex digit, no kept icon can count as bundled.
  std::erase_if(icons, [](const LibraryIcon& icon) { return !isUuidText(icon.id); });
  return icons;
}

bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // Hyphens split the text into groups of 8, 4, 4, 4 and 12 digits. The cast is needed because
    // `isxdigit` is undefined for negative char values.
    if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace kd
