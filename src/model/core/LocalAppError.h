// The program's general user-facing error: its message is what the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace kd {

class LocalAppError : public std::runtime_error {
 public:
  explicit LocalAppError(const std::string& message) : std::runtime_error(message) {}

  std::string errorDescription() const { return what(); }
};

}  // namespace kd
