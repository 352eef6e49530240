// Process serial numbers, the Dock's name for a running application. On Linux the
// high half is 0 and the low half is the process id.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace kd::platform {

struct ProcessSerialNumber {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  bool operator==(const ProcessSerialNumber&) const = default;
};

// The serial number of process `pid`; nothing when no such process runs.
std::optional<ProcessSerialNumber> processForPid(pid_t pid);

}  // namespace kd::platform
