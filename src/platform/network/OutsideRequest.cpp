/*
 * Runs one web request at a time limit and size cap and turns however it ends into a single
 * OutsideAnswer. outsideRequest hangs a deadline timer and size checks on the reply; these and
 * cancelOutsideRequest all stop it through end(), which notes the reason on the reply and aborts.
 * The finished handler reads that reason back, builds the answer and hands it to `done`.
 */
#include "platform/network/OutsideRequest.h"

#include "platform/PlaceholderHost.h"
#include "platform/network/RequestTimedOut.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace kd::platform {

namespace {

// Why the request was ended before its answer was whole.
enum class Ending { none, cancelled, timedOut, tooLarge };

// The reason is kept on the reply itself, so cancelling or asking about it later needs nothing but
// the reply pointer.
constexpr const char* kEndingProperty = "kd.outside.ending";

// The first reason wins; a finished or already marked reply is left alone. The mark must be set
// before abort(), which emits finished at once: the handler would otherwise find no reason and
// report a cancelled or oversized request as timed out.
void end(QNetworkReply* reply, Ending ending) {
  if (reply->isFinished() || reply->property(kEndingProperty).isValid()) return;
  reply->setProperty(kEndingProperty, static_cast<int>(ending));
  reply->abort();
}

Ending endingOf(const QNetworkReply* reply) {
  const QVariant ending = reply->property(kEndingProperty);
  return ending.isValid() ? static_cast<Ending>(ending.toInt()) : Ending::none;
}

}  // namespace

QString tooLargeMessage(qint64 maxBytes) {
  return QStringLiteral("The answer was larger than %1 bytes.").arg(maxBytes);
}

QNetworkReply* outsideRequest(QNetworkAccessManager& network, QNetworkRequest request, qint64 maxBytes,
                              std::chrono::milliseconds timeout, std::function<void(OutsideAnswer)> done,
                              const std::optional<QByteArray>& body) {
  // Qt's own time-out counts only silence; the timer below bounds the whole exchange.
  request.setTransferTimeout(static_cast<int>(std::max<qint64>(1, timeout.count())));
  QNetworkReply* reply = body ? network.post(request, *body) : network.get(request);
  // As a child of the reply the timer dies with it, so it can't fire on a deleted reply.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply, [reply] { end(reply, Ending::timedOut); });
  deadline->start(timeout);
  // With a cap of 1024, an announced length of 65536 ends the request once the headers are in.
  // Without that header `announced` is 0 and the bytes received decide; exactly 1024 still passes.
  const auto checkSize = [reply, maxBytes](qint64 received) {
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (std::max(received, announced) > maxBytes) end(reply, Ending::tooLarge);
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [checkSize](qint64 received, qint64) { checkSize(received); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maxBytes, done = std::move(done)] {
    reply->deleteLater();
    OutsideAnswer answer;
    switch (endingOf(reply)) {
      case Ending::cancelled:
        answer.cancelled = true;
        break;
      case Ending::timedOut:
        answer.error = kRequestTimedOut;
        break;
      case Ending::tooLarge:
        answer.error = tooLargeMessage(maxBytes);
        break;
      case Ending::none: {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() == QNetworkReply::OperationCanceledError) {
          // Qt ends a request that went quiet for its transfer time-out this way.
          answer.error = kRequestTimedOut;
        } else if (!status.isValid() ||
                   (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)) {
          // Errors below Qt's content range are the connection's own, not an answer.
          answer.error = reply->errorString();
        } else {
          // A 404 gets here too: its ContentNotFoundError (203) is not below ContentAccessDenied
          // (201).
          answer.status = status.toInt();
          answer.body = reply->readAll();
        }
        break;
      }
    }
    // A cancelled answer carries no error text, so it is never marked.
    answer.placeholderHost = !answer.error.isEmpty() && isPlaceholderHost(reply->request().url());
    done(std::move(answer));
  });
  return reply;
}

void cancelOutsideRequest(QNetworkReply* reply) {
  if (reply) end(reply, Ending::cancelled);
}

bool outsideRequestCancelled(const QNetworkReply* reply) { return endingOf(reply) == Ending::cancelled; }

}  // namespace kd::platform
