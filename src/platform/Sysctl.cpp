#include "platform/Sysctl.h"

#include "json/FileIO.h"
#include "platform/Paths.h"

#include <stdexcept>

namespace kd::platform {

namespace {

// A stand-in value is a short text; anything larger is not one.
constexpr std::size_t kMaxValueBytes = 64 * 1024;

}  // namespace

std::optional<std::string> sysctlValue(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::string value;
  try {
    value = readFileBytes(systemStandInFolder() + "/sysctl/" + name, kMaxValueBytes);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

}  // namespace kd::platform
