#include "platform/Sysctl.h"

#include "platform/Paths.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kd::platform {

std::optional<std::string> sysctlValue(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::string path;
  try {
    path = systemStandInFolder() + "/sysctl/" + name;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string value{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

}  // namespace kd::platform
