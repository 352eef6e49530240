#include "app/TerminationSignals.h"

#include <QMetaMethod>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace kd {

namespace {

int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT};

void onSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a request to quit.
  [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool TerminationSignals::catchEarly() noexcept {
  if (pipeFds[0] >= 0) return true;
  // Held back first: making the pipe and installing the handlers takes a moment (longer
  // under the sanitizers), in which a signal would end the process.
  sigset_t quit;
  sigemptyset(&quit);
  for (int signal : kSignals) sigaddset(&quit, signal);
  ::pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  const bool piped = ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
  if (piped) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  }
  // A signal held back meanwhile now reaches its handler, or ends the process as before.
  ::pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
  return piped;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (!catchEarly()) throw std::runtime_error(std::string("Cannot make the signal pipe: ") + std::strerror(errno));
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  // Until someone listens, a request to quit stays in the pipe.
  notifier_->setEnabled(false);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) emit received(byte);
  });
}

void TerminationSignals::connectNotify(const QMetaMethod& signal) {
  if (signal == QMetaMethod::fromSignal(&TerminationSignals::received)) notifier_->setEnabled(true);
}

TerminationSignals::~TerminationSignals() {
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
  notifier_.reset();
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

}  // namespace kd
