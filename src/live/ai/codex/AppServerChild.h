// The Codex tool's app server as one usage reading's child process: its standard input
// and output on pipes, its standard error on the null device, in a process group of its
// own so that everything it starts ends with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

namespace kd {

class AppServerChild {
 public:
  // Starts `executable` with the one argument "app-server", with our environment and
  // working folder. Throws std::system_error when it cannot be started.
  explicit AppServerChild(const std::string& executable);
  // Closes its input and output, asks its process group to terminate and leaves the
  // rest to a thread of its own: that thread kills the group once the child exited or
  // `kGrace` passed, and reaps the child. The caller never waits for the child.
  ~AppServerChild();
  AppServerChild(const AppServerChild&) = delete;
  AppServerChild& operator=(const AppServerChild&) = delete;

  // How long a child that was asked to terminate may take before its group is killed.
  static constexpr std::chrono::milliseconds kGrace{1000};

  // Writes `bytes` whole to its standard input. Throws std::system_error, also when the
  // child no longer reads.
  void write(std::string_view bytes) const;
  // The read end of its standard output.
  int output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

}  // namespace kd
