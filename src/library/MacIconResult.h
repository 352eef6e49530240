// One result of the online icon search that the service relays for the outside catalogue
// macOSicons, with its credit texts and links, and the download of its artwork as PNG.
#pragma once

#include "json/JsonFwd.h"
#include "library/LibraryIcon.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

namespace kd {

inline constexpr const char* kIconNotDownloaded = "This icon could not be downloaded. Try another result or try again.";

struct MacIconResult {
  std::string name;
  // A name or a web address; may be empty.
  std::string credit;
  // A name or the address of the uploader's profile page; may be empty.
  std::string uploadedBy;
  std::string usersName;
  std::optional<QUrl> creditURL;
  QUrl preview;
  QUrl artwork;

  std::optional<QUrl> profileURL() const;
  std::optional<std::string> uploader() const;
  std::string byline() const;
  // The link behind the byline; only ever https.
  std::optional<QUrl> bylineURL() const;
  LibraryIcon libraryIcon() const;

  bool operator==(const MacIconResult&) const = default;
};

// `text` as a link: only an https address with a host.
std::optional<QUrl> webURL(const QString& text);

void encodeJson(JsonWriter& w, const MacIconResult& v);
void decodeJson(const JsonValue& j, MacIconResult& v, DecodeContext& context);

// Downloads the result's artwork into a temporary file in `folder` (removed on every way
// out) and hands `done` its PNG of at most 1024 pixels, or the message to show. Only a
// 2xx https answer holding an ICNS or PNG image, read under the import's limits, counts.
// The conversion runs off the main thread. Nothing is called after the returned reply is
// cancelled (it is null when nothing was sent).
QNetworkReply* downloadIconData(const MacIconResult& result, QNetworkAccessManager& network, const QString& folder,
                                std::function<void(std::variant<QByteArray, QString>)> done);

}  // namespace kd
