#include "platform/ProcessSerialNumber.h"

#include <signal.h>
#include <cerrno>

namespace kd::platform {

std::optional<ProcessSerialNumber> processForPid(pid_t pid) {
  // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
  if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) return std::nullopt;
  return ProcessSerialNumber{0, static_cast<std::uint32_t>(pid)};
}

}  // namespace kd::platform
