// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so that they quit
// the program the same way as its Quit command. The handler only writes the signal
// number into a pipe that a socket notifier watches. One instance at a time.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace kd {

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers before there is an application to notify: from the first
  // line of main, a signal (one already waiting included) waits in the pipe instead of
  // ending the process. False when the pipe cannot be made; doing it again does nothing.
  static bool catchEarly() noexcept;

  // Installs the handlers if that was not done; throws std::runtime_error when the
  // pipe cannot be made. A signal caught before anything is connected to `received`
  // waits for the first connection.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Restores the default handlers.
  ~TerminationSignals() override;

 signals:
  void received(int signal);

 protected:
  void connectNotify(const QMetaMethod& signal) override;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kd
