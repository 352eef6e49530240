// A loopback https proxy for tests: it answers every CONNECT by tunnelling to one
// loopback port, so a web engine that uses it reaches a loopback server under any
// host name, the page keeping its real address.
#pragma once

#include <QTcpServer>

namespace kd::testing {

class TunnelProxy : public QObject {
  Q_OBJECT
 public:
  explicit TunnelProxy(quint16 target);

  quint16 port() const { return server_.serverPort(); }

 private:
  void accept();

  QTcpServer server_;
  quint16 target_;
};

}  // namespace kd::testing
