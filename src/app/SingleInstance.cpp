/*
 * Lets a file lock decide which process is first, then lets later ones reach it over a local
 * socket. acquire() takes the lock before it touches the socket, so only the holder ever replaces
 * the socket file. A caller refused there can use askFirstInstance(), whose one-line request the
 * constructor's handler answers before it emits activationRequested(). That handler runs only
 * while the first instance's event loop does.
 */
#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kd {

namespace {
const QByteArray kRequest = "activate\n";
const QByteArray kAnswer = "ok\n";
}  // namespace

SingleInstance::SingleInstance(std::string folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // A request may arrive in pieces; nothing is read until its newline is there.
        if (!socket->canReadLine()) return;
        if (socket->readLine() == kRequest) {
          socket->write(kAnswer);
          socket->flush();
          emit activationRequested();
        }
        socket->disconnectFromServer();
      });
    }
  });
}

SingleInstance::~SingleInstance() {
  // Closing the server first takes the socket away while the lock is still held, so a successor's
  // new socket cannot be the one removed.
  server_.close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::string SingleInstance::lockPath() const { return folder_ + "/kaleidrop.lock"; }
std::string SingleInstance::socketPath() const { return folder_ + "/kaleidrop.socket"; }

bool SingleInstance::acquire() {
  const int fd = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("Cannot open " + lockPath() + ": " + std::strerror(errno));
  // The lock belongs to this opening of the file, so a second instance in the same process is
  // refused too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
    throw std::runtime_error("Cannot lock " + lockPath() + ": " + std::strerror(error));
  }
  lockFd_ = fd;
  // Holding the lock, any socket left in the folder belongs to an instance that ended.
  const QString socket = QString::fromStdString(socketPath());
  QLocalServer::removeServer(socket);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(socket)) {
    throw std::runtime_error("Cannot listen on " + socketPath() + ": " + server_.errorString().toStdString());
  }
  return true;
}

bool SingleInstance::askFirstInstance(std::chrono::milliseconds timeout) const {
  const QDeadlineTimer deadline(timeout);
  // The first instance may hold the lock a moment before it listens.
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath()));
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
      socket.write(kRequest);
      // Ends on a whole line, a timeout or a disconnect; without a whole line the answer is false.
      while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      }
      return socket.canReadLine() && socket.readLine() == kAnswer;
    }
    QThread::msleep(20);
  }
  return false;
}

}  // namespace kd
