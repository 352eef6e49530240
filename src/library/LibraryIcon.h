// An icon the library offers: one of the built-in catalogue shipped as the resource folder
// "IconLibrary", or a community icon of the service. Other icon sources hand theirs on in
// the same form.
#pragma once

#include "json/JsonFwd.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace kd {

// The built-in library: "catalog.json", and "<id>.png" and "<id>-thumb.png" per icon.
inline const QString kLibraryFolder = QStringLiteral(":/IconLibrary");

struct LibraryIcon {
  std::string id;
  std::string name;
  std::string designer;
  // The credit link as text; may be empty.
  std::string credit;
  // The applications the icon is meant for.
  std::vector<std::string> tags;
  std::optional<std::string> collection;

  // Built-in icons have ids beginning "juice-" (in that letter case).
  bool bundled() const;
  // A built-in icon's file in `folder` (its thumbnail when asked); any other icon's
  // artwork at the service, whatever `thumbnail` says.
  QUrl url(bool thumbnail, const QUrl& host, const QString& folder = kLibraryFolder) const;
  // Whether one of the icon's tags equals one of `appTags`, ignoring letter case.
  bool matches(const std::vector<std::string>& appTags) const;

  bool operator==(const LibraryIcon&) const = default;
};

void encodeJson(JsonWriter& w, const LibraryIcon& v);
void decodeJson(const JsonValue& j, LibraryIcon& v, DecodeContext& context);

// The built-in catalogue; empty when the file is missing or does not decode.
std::vector<LibraryIcon> builtInLibrary(const QString& folder = kLibraryFolder);

// The service's catalogue answer, keeping in order only the icons whose id is a UUID in
// its 36-character form. Throws JsonError for an answer that does not decode.
std::vector<LibraryIcon> communityIcons(const QByteArray& body);

// The standard hyphenated UUID form, in either letter case.
bool isUuidText(std::string_view text);

}  // namespace kd
