#include "platform/ReadRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace kd::platform {
namespace {

std::optional<QByteArray> readBounded(int fd, qint64 maxBytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(info.st_size));
  char chunk[64 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(chunk, n);
    // The file may have grown since fstat.
    if (bytes.size() > maxBytes) return std::nullopt;
  }
}

}  // namespace

std::optional<QByteArray> readRegularFile(const std::string& path, qint64 maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once; fstat then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> bytes = readBounded(fd, maxBytes);
  ::close(fd);
  return bytes;
}

}  // namespace kd::platform
