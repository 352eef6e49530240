// A session bus of one test's own: a dbus-daemon it starts, with a service connection
// (playing the other side) and a program connection (the code under test), both closed
// and the daemon stopped when the test ends. Needs Qt6::DBus.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

namespace kd::testing {

class PrivateBus {
 public:
  // Whether this machine has a dbus-daemon; tests skip without one.
  static bool installed() { return !QStandardPaths::findExecutable("dbus-daemon").isEmpty(); }

  // Starts the daemon and connects both ends; false when that failed.
  bool start(int patienceMs = 5000) {
    daemon_.start(QStandardPaths::findExecutable("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (!daemon_.waitForReadyRead(patienceMs)) return false;
    address = QString::fromUtf8(daemon_.readLine().trimmed());
    service = QDBusConnection::connectToBus(address, "kd-test-service");
    program = QDBusConnection::connectToBus(address, "kd-test-program");
    return service.isConnected() && program.isConnected();
  }

  ~PrivateBus() {
    QDBusConnection::disconnectFromBus("kd-test-service");
    QDBusConnection::disconnectFromBus("kd-test-program");
    daemon_.kill();
    daemon_.waitForFinished();
  }

  // The daemon's address, for a test that needs a further connection.
  QString address;
  QDBusConnection service{QString()};
  QDBusConnection program{QString()};

 private:
  QProcess daemon_;
};

}  // namespace kd::testing
