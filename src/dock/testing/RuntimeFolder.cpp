/*
 * Lays out a folder tree of small files that stands in for per-user system state, and points
 * XDG_RUNTIME_DIR at it, in this process or in an environment built for children.
 */
#include "dock/testing/RuntimeFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace kd::testing {

RuntimeFolder::RuntimeFolder() {
  std::filesystem::create_directories(path() + "/kaleidrop-system/sysctl");
  const std::string build = "25G241\n";
  const std::string model = "MacPro7,1";
  setSysctl("kern.osversion", &build);
  setSysctl("hw.model", &model);
}

std::string RuntimeFolder::dockSocketPath() const { return path() + "/kaleidrop-system/com.apple.dock.server"; }

std::string RuntimeFolder::lockPath(pid_t pid) const {
  // The first number is fixed at zero, so pid 4660 gives "/kaleidrop-tile-00000000-00001234.lock".
  char name[64];
  std::snprintf(name, sizeof name, "/kaleidrop-tile-%08x-%08x.lock", 0u, static_cast<unsigned>(pid));
  return path() + name;
}

void RuntimeFolder::setSysctl(const std::string& name, const std::string* value) {
  const std::string file = path() + "/kaleidrop-system/sysctl/" + name;
  if (!value) {
    std::filesystem::remove(file);
    return;
  }
  // The value is written byte for byte, so a trailing newline is kept.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << *value;
}

std::vector<std::string> RuntimeFolder::environment() const {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    // Dropping the inherited entry leaves a single XDG_RUNTIME_DIR in the result.
    if (std::string_view(*entry).starts_with("XDG_RUNTIME_DIR=")) continue;
    result.emplace_back(*entry);
  }
  result.push_back("XDG_RUNTIME_DIR=" + path());
  return result;
}

RuntimeFolder& processRuntimeFolder() {
  // Initialized once, and before `installed`, which needs its path.
  static RuntimeFolder system;
  static const bool installed = ::setenv("XDG_RUNTIME_DIR", system.path().c_str(), 1) == 0;
  (void)installed;
  return system;
}

}  // namespace kd::testing
