#include "json/FileIO.h"

#include "json/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace kd {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

namespace {

// Opens a file for reading; its size, for callers that reserve room.
Descriptor openForReading(const std::string& path, std::size_t& size) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, false);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw FileError(path, errno, false);
  if (S_ISDIR(info.st_mode)) throw FileError(path, EISDIR, false);
  size = static_cast<std::size_t>(info.st_size);
  return fd;
}

void readChunks(const std::string& path, int fd, const std::function<void(std::string_view)>& consume) {
  // One buffer, reused: it stays in the cache however large the file is.
  std::string buffer(std::size_t{1} << 18, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno, false);
    }
    if (n == 0) return;
    consume(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace

std::string readFileBytes(const std::string& path) {
  std::size_t size = 0;
  const Descriptor fd = openForReading(path, size);
  std::string bytes;
  bytes.reserve(size);
  readChunks(path, fd.get(), [&](std::string_view chunk) { bytes.append(chunk); });
  return bytes;
}

void readFileChunks(const std::string& path, const std::function<void(std::string_view)>& consume) {
  std::size_t size = 0;
  const Descriptor fd = openForReading(path, size);
  readChunks(path, fd.get(), consume);
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, true);
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    throw FileError(path, error, true);
  };
  if (::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
  // Make the rename itself durable.
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  if (Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace kd
