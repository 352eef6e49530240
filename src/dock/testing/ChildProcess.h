// A helper program started by a test with chosen descriptors and environment, so the
// test can watch what it writes, how it ends, and what it leaves behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kd::testing {

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> arguments;  // the program's absolute path first
    std::vector<std::string> environment;
    int input = -1;        // becomes descriptor 0; -1 leaves it closed
    int descriptor3 = -1;  // becomes descriptor 3; -1 leaves it closed
    bool captureOutput = false;
  };

  // Starts the program; throws std::runtime_error when it cannot. Descriptors other
  // than 0, 2, 3 and the captured output are closed in the child.
  explicit ChildProcess(const Options& options);
  // Kills and reaps a child that is still running.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The next line of its output, without the newline; nothing at its end or after
  // `timeout`.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Its wait status once it ended; nothing when it still runs after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void kill(int signal);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
  bool reaped_ = false;
};

// Waits up to `timeout` for process `pid`, a child of ours, and returns its wait status.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace kd::testing
