#include "platform/Paths.h"

#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kd::platform {

std::string dataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/Metrigon";
}

std::string defaultsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
         "/Metrigon/defaults.json";
}

namespace {

// True for a folder (not a link to one) of this user that no one else may enter.
bool isPrivateFolder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

std::string userTemporaryFolder(const std::string& runtime, const std::string& fallback) {
  // A runtime folder that others may write would let them fake a running instance.
  if (!runtime.empty() && isPrivateFolder(runtime)) return runtime;
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("Cannot create " + fallback + ": " + std::strerror(errno));
  }
  if (!isPrivateFolder(fallback)) throw std::runtime_error(fallback + " is not a private folder of this user");
  return fallback;
}

std::string userTemporaryFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return userTemporaryFolder(runtime ? runtime : "", "/tmp/kaleidrop-" + std::to_string(::getuid()));
}

void settleUserTemporaryFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return;
  try {
    if (const std::string folder = userTemporaryFolder(); folder != runtime)
      ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  } catch (const std::runtime_error&) {
    // No private folder: the program's start reports it.
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

std::string systemStandInFolder() { return userTemporaryFolder() + "/kaleidrop-system"; }

}  // namespace kd::platform
