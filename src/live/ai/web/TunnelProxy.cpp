/*
 * Joins each client connection to its own connection to the target port, whatever host the client
 * names. The client's bytes are collected until the request header is complete; then the upstream
 * connects, the 200 answer goes out, and each side's bytes are copied to the other until one
 * closes. The header buffer is shared by the handlers of one pair.
 */
#include "live/ai/web/TunnelProxy.h"

#include <QPointer>
#include <QTcpSocket>

namespace kd::testing {

TunnelProxy::TunnelProxy(quint16 target) : target_(target) {
  // No port is given, so the system picks a free one, which port() reports.
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, this, &TunnelProxy::accept);
}

void TunnelProxy::accept() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    // The client is the parent, so its deleteLater() frees the upstream too.
    auto* upstream = new QTcpSocket(client);
    auto header = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, upstream, header] {
      if (upstream->state() != QAbstractSocket::UnconnectedState) {
        upstream->write(client->readAll());
        return;
      }
      header->append(client->readAll());
      // The header can arrive in several pieces; the blank line marks its end.
      if (!header->contains("\r\n\r\n")) return;
      if (!header->startsWith("CONNECT ")) {
        client->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
      }
      upstream->connectToHost(QHostAddress::LocalHost, target_);
    });
    QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream, header] {
      client->write("HTTP/1.1 200 Connection established\r\n\r\n");
      // Whatever followed the request already belongs to the tunnel.
      upstream->write(header->mid(header->indexOf("\r\n\r\n") + 4));
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client,
                     [client, upstream] { client->write(upstream->readAll()); });
    // The server closes after its answer: pass on what is still unread before closing.
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [client, upstream] {
      client->write(upstream->readAll());
      client->disconnectFromHost();
    });
    QObject::connect(client, &QTcpSocket::disconnected, upstream, [client, upstream] {
      upstream->write(client->readAll());
      upstream->disconnectFromHost();
    });
  }
}

}  // namespace kd::testing
