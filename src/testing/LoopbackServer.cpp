/*
 * Runs a small HTTP/1.1 server over TLS that records requests and answers them from a table of
 * routes. The constructor obtains the process-wide certificate and starts listening; each
 * connection then collects bytes until a whole request is there, which is recorded, matched to a
 * route and answered at once, later, byte by byte or not at all. Everything is driven by signals
 * and timers, so the server's thread must run its event loop.
 */
#include "testing/LoopbackServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace kd::testing {
namespace {

struct Identity {
  QSslKey key;
  QSslCertificate certificate;
};

// A self-signed certificate for 127.0.0.1 made on first use; the process's default TLS
// configuration trusts it from then on, so clients need no extra settings.
const std::optional<Identity>& identity() {
  // Runs once per process, and a failure is kept too: later servers get nullopt without trying
  // openssl again.
  static const std::optional<Identity> made = []() -> std::optional<Identity> {
    // The directory and both files are deleted when the lambda returns, so they are read into
    // memory before that.
    const QTemporaryDir dir;
    QProcess openssl;
    // -nodes leaves the key unencrypted, so it loads without a passphrase; the subjectAltName
    // entries are what clients match the host against.
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                   dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    // Also covers a missing openssl, since waitForFinished() returns false when the process never
    // started.
    if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
      return std::nullopt;
    }
    QFile key(dir.filePath("key.pem"));
    QFile cert(dir.filePath("cert.pem"));
    if (!key.open(QIODevice::ReadOnly) || !cert.open(QIODevice::ReadOnly)) return std::nullopt;
    Identity identity{QSslKey(key.readAll(), QSsl::Ec), QSslCertificate(cert.readAll())};
    // Extends a copy of the default so its existing authorities stay; configurations copied from
    // the default earlier do not gain this one.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(identity.certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    return identity;
  }();
  return made;
}

QByteArray reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// The first match wins when a header is repeated; a header present with no value gives an empty
// array, not nullopt.
std::optional<QByteArray> LoopbackServer::Request::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

// Bytes left over from one readyRead to the next, as a request may arrive in pieces.
struct LoopbackServer::Connection {
  QSslSocket* socket;
  QByteArray received;
};

LoopbackServer::LoopbackServer() {
  const auto& made = identity();
  // Leaves the server not listening, which listening() reports.
  if (!made) return;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPrivateKey(made->key);
  tls.setLocalCertificate(made->certificate);
  server_.setSslConfiguration(tls);
  QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) {
      auto connection = std::make_shared<Connection>(Connection{socket, {}});
      // The lambda owns the connection's buffer, which goes away together with the socket.
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { receive(*connection); });
    }
  });
  // Without a port given the system picks a free one, so origin() is only useful after this.
  server_.listen(QHostAddress::LocalHost);
}

LoopbackServer::~LoopbackServer() = default;

QString LoopbackServer::origin() const { return QString("https://127.0.0.1:%1").arg(server_.serverPort()); }

void LoopbackServer::route(const QByteArray& target, Answer answer) { routes_[target] = std::move(answer); }

// A route for the bare path still applies: silencing "/a?x=1" leaves it answered by a route for
// "/a".
void LoopbackServer::silence(const QByteArray& target) { routes_.erase(target); }

bool LoopbackServer::requested(const QByteArray& target) const {
  return std::any_of(requests_.begin(), requests_.end(), [&](const Request& r) { return r.target == target; });
}

// Takes every whole request out of what the connection has received so far.
void LoopbackServer::receive(Connection& connection) {
  connection.received += connection.socket->readAll();
  for (;;) {
    const qsizetype headEnd = connection.received.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = connection.received.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = lines[i].left(colon).trimmed();
      const QByteArray value = lines[i].mid(colon + 1).trimmed();
      request.headers.append({name, value});
      if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
    }
    const qsizetype bodyStart = headEnd + 4;
    // Nothing has been removed yet, so the head is parsed again when more arrives. With headEnd 50
    // and length 10, the body starts at 54 and 64 bytes are needed.
    if (connection.received.size() < bodyStart + length) return;
    request.body = connection.received.mid(bodyStart, length);
    connection.received.remove(0, bodyStart + length);
    // Recorded before the route lookup, so requests that get no answer are listed too.
    requests_.push_back(request);

    auto route = routes_.find(request.target);
    if (route == routes_.end()) route = routes_.find(request.path());
    if (route == routes_.end() || route->second.silent) continue;
    // A copy, because the route may be replaced or erased before a delayed answer is sent.
    const Answer answer = route->second;
    QSslSocket* socket = connection.socket;
    if (answer.delay.count() > 0) {
      // With the socket as context, the timer's call is dropped if the socket is destroyed first.
      QTimer::singleShot(answer.delay, socket, [this, socket, answer] { respond(socket, answer); });
    } else {
      respond(socket, answer);
    }
  }
}

void LoopbackServer::respond(QSslSocket* socket, const Answer& answer) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + reason(answer.status) + "\r\n";
  bool typed = false;
  for (const auto& [name, value] : answer.headers) {
    head += name + ": " + value + "\r\n";
    typed = typed || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
  }
  if (!typed) head += "Content-Type: text/html\r\n";
  // Gives the full size even for a trickled body, so the client knows to wait for the rest.
  head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
  if (answer.trickle.count() <= 0) {
    socket->write(head + answer.body);
    // Closes only after the pending bytes have been written.
    socket->disconnectFromHost();
    return;
  }
  socket->write(head);
  auto* bytes = new QTimer(socket);
  bytes->start(answer.trickle);
  // The lambda keeps its own body and position between ticks. With 3 bytes and a 10 ms trickle
  // they go out at about 10, 20 and 30 ms, and the last tick also closes; an empty body closes on
  // the first tick.
  QObject::connect(bytes, &QTimer::timeout, socket, [socket, bytes, body = answer.body, sent = qsizetype{0}]() mutable {
    if (sent < body.size()) socket->write(body.mid(sent++, 1));
    if (sent < body.size()) return;
    bytes->stop();
    socket->disconnectFromHost();
  });
}

}  // namespace kd::testing
