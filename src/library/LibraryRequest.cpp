/*
 * Builds service addresses and translates the platform layer's answers into the form the library's
 * callers use. A request passes through `libraryRequest`, whose callback sorts the outcome into a
 * body, a cancellation or a message to show. For a refused request, the message is taken from the
 * JSON the service sent, with a general text as the fallback.
 */
#include "library/LibraryRequest.h"

#include "json/JsonFile.h"
#include "platform/network/OutsideRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <boost/json.hpp>

#include <algorithm>
#include <cmath>

namespace kd {
QUrl LibraryService::endpoint(const QString& path) const {
  QUrl url = host;
  // `setPath` takes a plain path, so a "?" in it would be encoded as part of the path; a query has
  // to be set on the returned URL.
  url.setPath("/" + path);
  return url;
}

int LibraryService::scaled(std::chrono::milliseconds timeout) const {
  // 60000 ms at a scale of 0.05 gives 3000. The floor of 1 matters because Qt takes 0 as no
  // time-out, and `libraryRequest` would replace it with the full default.
  return static_cast<int>(std::max<qint64>(1, std::llround(double(timeout.count()) * timeScale)));
}

std::optional<QUrl> libraryHostFrom(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return std::nullopt;
  if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != "/") || url.hasQuery() ||
      url.hasFragment()) {
    return std::nullopt;
  }
  // A lone "/" is accepted above and removed here, so the address gives the same URL with or
  // without it.
  return url.adjusted(QUrl::RemovePath);
}

QString libraryFailureMessage(const QByteArray& body) {
  try {
    const JsonValue value = parseJson(std::string_view(body.constData(), body.size()));
    const JsonObject* object = value.if_object();
    if (!object) return kLibraryFailed;
    const bool allText =
        std::all_of(object->begin(), object->end(), [](const auto& item) { return item.value().is_string(); });
    // An empty object passes the all-text test, so the key's presence is checked separately. Once
    // both hold, `get_string` cannot meet another type.
    const auto found = object->find("error");
    if (!allText || found == object->end()) return kLibraryFailed;
    const boost::json::string& error = found->value().get_string();
    return QString::fromUtf8(error.data(), static_cast<qsizetype>(error.size()));
  } catch (const JsonError&) {
    return kLibraryFailed;
  }
}

QNetworkReply* libraryRequest(QNetworkAccessManager& network, const QNetworkRequest& request,
                              std::function<void(LibraryAnswer)> done, qint64 maxBytes,
                              const std::optional<QByteArray>& body) {
  // The time-out the caller set bounds the whole exchange.
  const std::chrono::milliseconds timeout(request.transferTimeout() > 0 ? request.transferTimeout()
                                                                        : kLibraryTimeout.count());
  return platform::outsideRequest(
      network, request, maxBytes, timeout,
      [done = std::move(done), maxBytes](const platform::OutsideAnswer& outside) {
        LibraryAnswer answer;
        if (outside.cancelled) {
          answer.cancelled = true;
        } else if (outside.ok()) {
          answer.body = outside.body;
        } else if (outside.placeholderHost) {
          answer.error = kLibraryUnavailable;
        } else if (outside.error == platform::tooLargeMessage(maxBytes)) {
          // This comparison has to precede the general error branch, or the platform's own size
          // message would be shown instead.
          answer.error = kLibraryFailed;
        } else if (!outside.error.isEmpty()) {
          answer.error = outside.error;
        } else {
          // Reached when the request failed without an error text of its own, so the body is
          // searched for the service's explanation.
          answer.error = libraryFailureMessage(outside.body);
        }
        done(std::move(answer));
      },
      body);
}

void cancelLibraryRequest(QNetworkReply* reply) {
  // Accepts null, which a caller holding a QPointer passes before its first request or once the
  // reply has deleted itself.
  if (reply && !reply->isFinished()) platform::cancelOutsideRequest(reply);
}

bool libraryRequestCancelled(const QNetworkReply* reply) { return platform::outsideRequestCancelled(reply); }

}  // namespace kd
