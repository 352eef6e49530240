// The one way the program talks to the icon-library service: a request sent through the
// program's network manager, its body read under a cap, and an answer outside 2xx turned
// into the service's own message.
#pragma once

#include "platform/network/RequestTimedOut.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace kd {

// Where the service is and how long its clients wait. The base address is https with a
// host and no path; tests point it at loopback and shorten every time-out by `timeScale`.
struct LibraryService {
  QNetworkAccessManager& network;
  QUrl host;
  double timeScale = 1.0;

  // The base address with `path` appended.
  QUrl endpoint(const QString& path) const;
  // `timeout` shortened by the scale, in milliseconds as Qt's transfer time-out takes it.
  int scaled(std::chrono::milliseconds timeout) const;
};

// The base address written as text, when it is https with a host and nothing after it.
std::optional<QUrl> libraryHostFrom(const std::string& text);

inline constexpr std::chrono::milliseconds kLibraryTimeout{60000};
// JSON answers are small; nothing the service sends as JSON comes near this.
inline constexpr qint64 kLibraryJsonBytes = qint64{4} << 20;

inline constexpr const char* kLibraryFailed = "The library could not complete the request. Try again.";
inline constexpr const char* kLibraryTimedOut = platform::kRequestTimedOut;
// A request to the placeholder address this build carries (see PlaceholderHost.h).
inline constexpr const char* kLibraryUnavailable =
    "The icon library’s online service isn’t available in this build. The built-in icons still work.";

struct LibraryAnswer {
  // The body of a 2xx answer, possibly empty; none after a failure.
  std::optional<QByteArray> body;
  // What the user is shown for a failure.
  QString error;
  // The caller gave up on the request; nothing is shown.
  bool cancelled = false;
};

// The message of an answer outside 2xx: the text under "error" of a JSON object whose
// values are all strings, else the library's general failure.
QString libraryFailureMessage(const QByteArray& body);

// Sends `request` (with `body` for a POST, else a GET) and calls `done` once on the
// reply's thread. A body past `maxBytes` fails the request. The reply is returned so the
// caller can cancel it with cancelLibraryRequest; it deletes itself.
QNetworkReply* libraryRequest(QNetworkAccessManager& network, const QNetworkRequest& request,
                              std::function<void(LibraryAnswer)> done, qint64 maxBytes = kLibraryJsonBytes,
                              const std::optional<QByteArray>& body = std::nullopt);

// Stops a running request; its `done` is told it was cancelled.
void cancelLibraryRequest(QNetworkReply* reply);
bool libraryRequestCancelled(const QNetworkReply* reply);

}  // namespace kd
