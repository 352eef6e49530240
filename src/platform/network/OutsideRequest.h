// The one way the program fetches from the outside world (thumbnails, pictures,
// catalogues, answers): a request through the network manager handed in, its whole
// exchange under a time-out and its body, of any status, under a cap. Nothing past the
// cap is buffered: a body announced or grown past it ends the request at once.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kd::platform {

struct OutsideAnswer {
  // The HTTP status; 0 when none came (a failure of the connection, a time-out, a
  // body past the cap).
  int status = 0;
  // The body, whatever the status, when one was read whole.
  QByteArray body;
  // Why there is no whole answer: the time-out (kRequestTimedOut), the cap, or the
  // connection's own error; empty when one was read, whatever its status.
  QString error;
  // The caller stopped the request; nothing is to be shown.
  bool cancelled = false;
  // No whole answer came from a host this build carries only as a placeholder
  // (isPlaceholderHost): the service is not part of this build, whatever the error says.
  bool placeholderHost = false;

  // A 2xx answer read whole.
  bool ok() const { return error.isEmpty() && !cancelled && status >= 200 && status <= 299; }
};

// The message of a body past `maxBytes`.
QString tooLargeMessage(qint64 maxBytes);

// Sends `request` (with `body` a POST, else a GET) and calls `done` once, on the
// manager's thread, within `timeout` of now. The reply is returned so the caller can
// stop it with cancelOutsideRequest; it deletes itself after `done`.
QNetworkReply* outsideRequest(QNetworkAccessManager& network, QNetworkRequest request, qint64 maxBytes,
                              std::chrono::milliseconds timeout, std::function<void(OutsideAnswer)> done,
                              const std::optional<QByteArray>& body = std::nullopt);

// Stops a running request (of this helper or another reply); its `done` is told it was
// cancelled.
void cancelOutsideRequest(QNetworkReply* reply);
// Whether `reply` was stopped with cancelOutsideRequest.
bool outsideRequestCancelled(const QNetworkReply* reply);

}  // namespace kd::platform
