/*
 * Spawns a program with a rebuilt descriptor table, then lets the test read its output by lines
 * and collect its wait status. The constructor queues the child's descriptor changes as file
 * actions, leaving descriptor 2 inherited. Output passes from the pipe through buffered_ to
 * readLine, while wait records in reaped_ whether the destructor still has a child to kill.
 */
#include "dock/testing/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace kd::testing {

namespace {

// A copy of `fd` well above the descriptors the child is given.
int highCopy(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 10); }

// The result borrows the strings' storage, so they must outlive it; the closing null marks the end
// of the list for posix_spawn.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (const auto& s : strings) result.push_back(const_cast<char*>(s.c_str()));
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
  int outputPipe[2] = {-1, -1};
  if (options.captureOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Sources are copied to 10 or above so that no dup2 overwrites one still needed. With input 5
  // and descriptor3 0, a direct dup2 of 5 onto 0 would destroy the source meant for 3.
  const int input = highCopy(options.input);
  const int descriptor3 = highCopy(options.descriptor3);
  const int outputWrite = highCopy(outputPipe[1]);
  if (outputPipe[1] >= 0) ::close(outputPipe[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  } else {
    posix_spawn_file_actions_addclose(&actions, 0);
  }
  if (outputWrite >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputWrite, 1);
  } else {
    posix_spawn_file_actions_addclose(&actions, 1);
  }
  if (descriptor3 >= 0) {
    posix_spawn_file_actions_adddup2(&actions, descriptor3, 3);
  } else {
    posix_spawn_file_actions_addclose(&actions, 3);
  }
  // Has to be the last action, since it also closes the high copies that the dup2 actions read
  // from.
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  // Children start with default signal handling, whatever this test program changed.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags, posix_spawn ignores both signal sets.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> arguments = pointers(options.arguments);
  std::vector<char*> environment = pointers(options.environment);
  // posix_spawn returns the error number instead of setting errno.
  const int error = ::posix_spawn(&pid_, arguments[0], &actions, &attributes, arguments.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or readLine would never see end of file.
  for (int fd : {input, descriptor3, outputWrite}) {
    if (fd >= 0) ::close(fd);
  }
  output_ = outputPipe[0];
  if (error != 0) {
    // The destructor does not run when a constructor throws, so the read end is closed here.
    if (output_ >= 0) ::close(output_);
    throw std::runtime_error("cannot start " + options.arguments[0] + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  // Once reaped, the pid may belong to another process and must not be signalled.
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    wait(std::chrono::seconds(10));
  }
  if (output_ >= 0) ::close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The buffer is searched before polling, because one read can bring several lines: after
    // "a\nb\n" the second call returns "b" at once. An unfinished line stays buffered for the next
    // call.
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Without captured output the descriptor is -1, which poll ignores, so the call runs to its
    // timeout and returns nothing.
    pollfd entry{output_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[256];
    const ssize_t count = ::read(output_, chunk, sizeof chunk);
    if (count <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(count));
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  const std::optional<int> status = waitForChild(pid_, timeout);
  // A status can be collected once; a later wait finds no such child and returns nothing, but
  // reaped_ stays true.
  if (status) reaped_ = true;
  return status;
}

void ChildProcess::kill(int signal) { ::kill(pid_, signal); }

std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t result = ::waitpid(pid, &status, WNOHANG);
    // This is the raw status, to be read with WIFEXITED and its relatives: on Linux, exit code 3
    // arrives as 768. A result of 0 means the child still runs, and the loop tries again after 2
    // ms.
    if (result == pid) return status;
    if (result < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace kd::testing
