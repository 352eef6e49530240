#include "library/LibraryRequest.h"

#include "json/JsonFile.h"
#include "platform/PlaceholderHost.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <boost/json.hpp>

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

constexpr const char* kCancelledProperty = "kd.library.cancelled";
constexpr const char* kOversizeProperty = "kd.library.oversize";

}  // namespace

QUrl LibraryService::endpoint(const QString& path) const {
  QUrl url = host;
  url.setPath("/" + path);
  return url;
}

int LibraryService::scaled(std::chrono::milliseconds timeout) const {
  return static_cast<int>(std::max<qint64>(1, std::llround(double(timeout.count()) * timeScale)));
}

std::optional<QUrl> libraryHostFrom(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return std::nullopt;
  if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != "/") || url.hasQuery() ||
      url.hasFragment()) {
    return std::nullopt;
  }
  return url.adjusted(QUrl::RemovePath);
}

QString libraryFailureMessage(const QByteArray& body) {
  try {
    const JsonValue value = parseJson(std::string_view(body.constData(), body.size()));
    const JsonObject* object = value.if_object();
    if (!object) return kLibraryFailed;
    const bool allText =
        std::all_of(object->begin(), object->end(), [](const auto& item) { return item.value().is_string(); });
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
  QNetworkReply* reply = body ? network.post(request, *body) : network.get(request);
  // A body past the cap is refused as soon as it is announced or arrives.
  auto checkSize = [reply, maxBytes](qint64 received) {
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (std::max(received, announced) <= maxBytes || reply->property(kOversizeProperty).toBool()) return;
    reply->setProperty(kOversizeProperty, true);
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [checkSize](qint64 received, qint64) { checkSize(received); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
    reply->deleteLater();
    LibraryAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A body past the cap was aborted by us; what Qt reports of it does not count.
    const bool oversize = reply->property(kOversizeProperty).toBool();
    if (libraryRequestCancelled(reply)) {
      answer.cancelled = true;
    } else if (!oversize && reply->error() == QNetworkReply::OperationCanceledError) {
      // Qt ends a request that went quiet for its transfer time-out this way.
      answer.error = kLibraryTimedOut;
    } else if (reply->error() == QNetworkReply::HostNotFoundError && platform::isPlaceholderHost(reply->url())) {
      answer.error = kLibraryUnavailable;
    } else if (!oversize && reply->error() != QNetworkReply::NoError &&
               reply->error() < QNetworkReply::ContentAccessDenied) {
      // Errors below Qt's content range are the connection's own, not the service's answer.
      answer.error = reply->errorString();
    } else if (!oversize && status.isValid()) {
      const int code = status.toInt();
      const QByteArray bytes = reply->readAll();
      if (code >= 200 && code <= 299) {
        answer.body = bytes;
      } else {
        answer.error = libraryFailureMessage(bytes);
      }
    } else {
      answer.error = kLibraryFailed;
    }
    done(std::move(answer));
  });
  return reply;
}

void cancelLibraryRequest(QNetworkReply* reply) {
  if (!reply || reply->isFinished()) return;
  reply->setProperty(kCancelledProperty, true);
  reply->abort();
}

}  // namespace kd

namespace kd {

bool libraryRequestCancelled(const QNetworkReply* reply) { return reply->property(kCancelledProperty).toBool(); }

}  // namespace kd
