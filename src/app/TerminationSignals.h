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
  // Installs the handlers; throws std::runtime_error when the pipe cannot be made.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Restores the default handlers.
  ~TerminationSignals() override;

 signals:
  void received(int signal);

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kd
