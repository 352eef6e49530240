/*
 * Repeats write() until no bytes are left, going on after partial writes and EINTR, with SIGPIPE
 * blocked around the loop and the caller's mask restored last.
 */
#include "platform/PipeWrite.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace kd::platform {

int writeToPipe(int fd, std::string_view bytes) {
  sigset_t pipeSignal;
  ::sigemptyset(&pipeSignal);
  ::sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  ::sigpending(&pending);
  // A SIGPIPE pending from before is not ours to take; a second one would merge with it.
  const bool pendingBefore = ::sigismember(&pending, SIGPIPE) == 1;
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == EPIPE && !pendingBefore) {
    // A zero time-out only collects what is pending and never waits.
    const timespec noWait{};
    while (::sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

}  // namespace kd::platform
