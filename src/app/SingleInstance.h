// One Kaleidrop per user. The first instance holds an exclusive lock on
// "kaleidrop.lock" and listens on the local socket "kaleidrop.socket", both in the
// per-user temporary folder; a later launch finds the lock taken and asks the first
// instance through the socket to bring its editor window forward.
#pragma once

#include <QLocalServer>
#include <QObject>

#include <chrono>
#include <string>

namespace kd {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(std::string folder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock and starts listening: true for the first instance, false when
  // another instance holds the lock. Throws std::runtime_error when the lock file or
  // the socket cannot be made.
  bool acquire();

  // From a later launch: asks the first instance to come forward and waits for its
  // answer. False when it did not answer in time.
  bool askFirstInstance(std::chrono::milliseconds timeout) const;

 signals:
  // A later launch asked this instance to come forward.
  void activationRequested();

 private:
  std::string lockPath() const;
  std::string socketPath() const;

  std::string folder_;
  int lockFd_ = -1;
  QLocalServer server_;
};

}  // namespace kd
