/*
 * Compares bundle locations in steps of rising cost: as text, with links resolved, then by the
 * file's identity on disk. The kept path and the candidate both go through resolved(), so they
 * compare in the same form.
 */
#include "dock/native/InstalledAppBundle.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace kd {

namespace {

// The path without a trailing separator, as a location names it.
std::filesystem::path plain(const std::string& path) {
  std::string text = path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string resolved(const std::string& path) {
  std::error_code error;
  std::filesystem::path result = std::filesystem::weakly_canonical(plain(path), error);
  // When links cannot be resolved, the path is only tidied as text.
  if (error) result = plain(path).lexically_normal();
  return plain(result.string()).string();
}

}  // namespace

InstalledAppBundle::InstalledAppBundle(const std::string& path) : url_(resolved(path)) {}

bool InstalledAppBundle::matches(const std::optional<std::string>& candidate) const {
  if (!candidate) return false;
  const std::filesystem::path path = plain(*candidate);
  if (path == url_ || resolved(*candidate) == url_) return true;
  // The file check needs equal names, so a hard link under another name does not match.
  if (path.filename() != std::filesystem::path(url_).filename()) return false;
  struct stat mine {};
  struct stat theirs {};
  // Inode numbers are unique only within a device, so both are compared; a failed stat means no
  // match.
  return ::stat(url_.c_str(), &mine) == 0 && ::stat(path.c_str(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
         mine.st_ino == theirs.st_ino;
}

}  // namespace kd
