// An https server on loopback for tests that talk to a web service: it serves fixed
// answers by request target and records every request it receives. Its certificate
// is made once per test program and trusted only inside that process, through Qt's
// default TLS configuration.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslServer>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace kd::testing {

class LoopbackServer {
 public:
  using Headers = QList<QPair<QByteArray, QByteArray>>;

  struct Answer {
    int status = 200;
    QByteArray body;
    Headers headers;
    // The answer is sent this long after the request has arrived.
    std::chrono::milliseconds delay{0};
    // The request is never answered and the connection is left open.
    bool silent = false;
    // The body is sent a byte at a time, this long apart: an answer that never stalls
    // and never ends in time.
    std::chrono::milliseconds trickle{0};
  };

  struct Request {
    QByteArray method;
    // The path with its query, as sent.
    QByteArray target;
    Headers headers;
    QByteArray body;

    // The value of the header `name` (any letter case), or nothing.
    std::optional<QByteArray> header(const QByteArray& name) const;
    QByteArray path() const { return target.split('?').value(0); }
  };

  // Listens on 127.0.0.1; `listening()` is false when no certificate could be made
  // (no openssl) or the socket could not be bound.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool listening() const { return server_.isListening(); }
  // "https://127.0.0.1:<port>"
  QString origin() const;

  // Answers requests for `target`: an exact path with its query first, else the path
  // alone. A target without an answer is never answered.
  void route(const QByteArray& target, Answer answer);
  // The target is no longer answered.
  void silence(const QByteArray& target);

  const std::vector<Request>& requests() const { return requests_; }
  bool requested(const QByteArray& target) const;

 private:
  struct Connection;
  void receive(Connection& connection);
  void respond(QSslSocket* socket, const Answer& answer);

  QSslServer server_;
  std::map<QByteArray, Answer> routes_;
  std::vector<Request> requests_;
};

}  // namespace kd::testing
