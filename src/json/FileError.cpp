/*
 * Builds the message when the error is constructed and keeps the errno value beside it, so a
 * caller can show what() and still decide by number.
 */
#include "json/FileError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kd {
namespace {

std::string describe(const std::string& path, int error, bool writing) {
  // Only the last component of the path is named.
  const std::string name = "“" + std::filesystem::path(path).filename().string() + "”";
  // These three texts are for reads; a write that fails with the same numbers gets the general
  // text at the end.
  if (!writing && error == ENOENT) return "The file " + name + " couldn’t be opened because there is no such file.";
  if (!writing && error == EINVAL) return "The file " + name + " couldn’t be opened because it isn’t a regular file.";
  if (!writing && error == EFBIG) return "The file " + name + " couldn’t be opened because it is too large.";
  if (error == EACCES || error == EPERM || error == EROFS) {
    return writing ? "You don’t have permission to save the file " + name + "."
                   : "The file " + name + " couldn’t be opened because you don’t have permission to view it.";
  }
  if (error == ENOSPC) return "The file " + name + " couldn’t be saved because there isn’t enough space.";
  // Other errors end in the system's own text: reading a directory gives "couldn’t be opened: Is a
  // directory."
  return std::string(writing ? "The file " + name + " couldn’t be saved: "
                             : "The file " + name + " couldn’t be opened: ") +
         std::strerror(error) + ".";
}

}  // namespace

FileError::FileError(const std::string& path, int error, bool writing)
    : std::runtime_error(describe(path, error, writing)), error_(error) {}

bool FileError::missing() const { return error_ == ENOENT; }

}  // namespace kd
