/*
 * Finds a helper beside the running executable, located through the kernel's /proc/self/exe link,
 * so neither the working directory nor PATH matters.
 */
#include "platform/AuxiliaryExecutable.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace kd::platform {

std::string auxiliaryExecutable(const std::string& name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::string path = (self.parent_path() / name).string();
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

}  // namespace kd::platform
