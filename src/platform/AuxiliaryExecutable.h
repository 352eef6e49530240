// Helper programs shipped with Kaleidrop live beside its own executable.
#pragma once

#include <string>

namespace kd::platform {

// The path of the executable `name` in the folder of our own executable; empty when
// there is no such executable file.
std::string auxiliaryExecutable(const std::string& name);

}  // namespace kd::platform
