#include "live/ai/codex/AppServerChild.h"

#include "platform/PipeWrite.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;  // NOLINT(readability-redundant-declaration): unistd.h declares it only with _GNU_SOURCE

namespace kd {

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

void closeQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// Waits until `pid`, our child, has exited or `grace` passed, without reaping it.
void awaitExit(pid_t pid, std::chrono::milliseconds grace) {
  // The system call itself: this C library's header declares its wrapper without C linkage.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) {
    std::this_thread::sleep_for(grace);
    return;
  }
  pollfd entry{handle, POLLIN, 0};
  while (::poll(&entry, 1, static_cast<int>(grace.count())) < 0 && errno == EINTR) {
  }
  ::close(handle);
}

// Kills what is left of the child's group and reaps the child. The child is reaped only
// after the kill, so its group id cannot have passed to an unrelated process by then.
void endGroup(pid_t pid, std::chrono::milliseconds grace) {
  awaitExit(pid, grace);
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

AppServerChild::AppServerChild(const std::string& executable) {
  std::array<int, 2> input{-1, -1};
  std::array<int, 2> output{-1, -1};
  if (::pipe2(input.data(), O_CLOEXEC) != 0) fail(errno, "cannot make a pipe");
  if (::pipe2(output.data(), O_CLOEXEC) != 0) {
    const int error = errno;
    for (int fd : input) ::close(fd);
    fail(error, "cannot make a pipe");
  }

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // A group of its own, and default signal handling whatever this thread blocks.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t all;
  ::sigfillset(&all);
  sigset_t none;
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string argument = "app-server";
  std::string program = executable;
  std::array<char*, 3> arguments{program.data(), argument.data(), nullptr};
  const int error = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, arguments.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  input_ = input[1];
  output_ = output[0];
  if (error != 0) {
    ::close(input_);
    ::close(output_);
    fail(error, "cannot start " + executable);
  }
}

AppServerChild::~AppServerChild() {
  closeQuietly(input_);
  closeQuietly(output_);
  // The child has not been reaped, so its group still exists under its id.
  ::kill(-pid_, SIGTERM);
  std::thread(endGroup, pid_, kGrace).detach();
}

void AppServerChild::write(std::string_view bytes) const {
  if (const int error = platform::writeToPipe(input_, bytes); error != 0) fail(error, "cannot write to the app server");
}

}  // namespace kd
