// Named system values (the OS build, the hardware model). Linux has no such names, so
// they come from the stand-in system state: the file kaleidrop-system/sysctl/<name>.
#pragma once

#include <optional>
#include <string>

namespace kd::platform {

// The value of `name` without its trailing newline; nothing when the name is unknown
// (no stand-in file) or cannot be read.
std::optional<std::string> sysctlValue(const std::string& name);

}  // namespace kd::platform
