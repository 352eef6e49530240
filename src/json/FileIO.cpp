/*
 * Reads regular files and replaces files atomically with POSIX calls, reporting failures as
 * FileError. The readers share openForReading, which checks type and size on the open descriptor,
 * and those that fetch the content go on to readChunks. A write goes through a temporary file
 * whose name removeStaleTemporaries can later recognise, so the functions that make and match such
 * names have to change together.
 */
#include "json/FileIO.h"

#include "json/FileError.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace kd {
namespace {

// Owns a file descriptor and closes it when the scope ends, also when an exception leaves it. A
// negative value means that it holds none.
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
  // The caller must close the descriptor it gets; the -1 left here keeps the destructor from
  // closing it too.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomCharacters = 6;

// The hidden name of a temporary file for `file`: ".<file>.XXXXXX".
std::string temporaryName(const std::string& file) {
  std::string name = "." + file + ".";
  for (std::size_t i = 0; i < kRandomCharacters; ++i) {
    name += kNameCharacters[QRandomGenerator::global()->bounded(static_cast<int>(kNameCharacters.size()))];
  }
  return name;
}

// For "a.json" a match has 6 + 2 + 6 = 14 characters. The length check also ensures that the
// character after the file name exists.
bool isTemporaryOf(std::string_view name, std::string_view file) {
  if (name.size() != file.size() + 2 + kRandomCharacters || !name.starts_with('.')) return false;
  name.remove_prefix(1);
  if (!name.starts_with(file) || name[file.size()] != '.') return false;
  return name.substr(file.size() + 1).find_first_not_of(kNameCharacters) == std::string_view::npos;
}

// write may take fewer bytes than offered, so the loop goes on with the rest. On failure errno
// still holds the reason for the caller.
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

// Opens a regular file for reading; its size, for callers that reserve room.
Descriptor openForReading(const std::string& path, std::size_t maxBytes, std::size_t& size) {
  // Without blocking: opening a FIFO would otherwise wait for a writer that never comes.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, false);
  struct stat info {};
  // Asking the descriptor rather than the path describes the very file that was opened, even if
  // the path is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) throw FileError(path, errno, false);
  if (S_ISDIR(info.st_mode)) throw FileError(path, EISDIR, false);
  if (!S_ISREG(info.st_mode)) throw FileError(path, EINVAL, false);
  size = static_cast<std::size_t>(info.st_size);
  if (size > maxBytes) throw FileError(path, EFBIG, false);
  return fd;
}

void readChunks(const std::string& path, int fd, std::size_t size, std::size_t maxBytes,
                const std::function<void(std::string_view)>& consume) {
  // One buffer, reused: it stays in the cache however large the file is, and a small
  // file needs no more than its size (a file that grew is read on in steps).
  std::string buffer(std::clamp(size + 1, std::size_t{4096}, std::size_t{1} << 18), '\0');
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno, false);
    }
    if (n == 0) return;
    // Counted before the piece is handed over, so consume gets at most maxBytes bytes; pieces it
    // already took are not undone by a later error.
    total += static_cast<std::size_t>(n);
    // The file may have grown since it was opened.
    if (total > maxBytes) throw FileError(path, EFBIG, false);
    consume(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace

std::string readFileBytes(const std::string& path, std::size_t maxBytes) {
  std::size_t size = 0;
  const Descriptor fd = openForReading(path, maxBytes, size);
  std::string bytes;
  bytes.reserve(size);
  readChunks(path, fd.get(), size, maxBytes, [&](std::string_view chunk) { bytes.append(chunk); });
  return bytes;
}

void readFileChunks(const std::string& path, const std::function<void(std::string_view)>& consume,
                    std::size_t maxBytes) {
  std::size_t size = 0;
  const Descriptor fd = openForReading(path, maxBytes, size);
  readChunks(path, fd.get(), size, maxBytes, consume);
}

int openRegularFile(const std::string& path) {
  std::size_t size = 0;
  return openForReading(path, kAnyFileSize, size).release();
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  // The new file keeps the mode of the one it replaces; a first one gets the mode the
  // umask gives, as any file the user makes.
  struct stat old {};
  // lstat looks at a link itself, so a link does not count as replaced and its target's mode is
  // not copied.
  const bool replacing = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temporary;
  int created = -1;
  // A name already taken gives EEXIST and another random name is tried, up to 100 in all; other
  // errors end the loop at once.
  for (int attempt = 0; created < 0; ++attempt) {
    temporary = (target.parent_path() / temporaryName(target.filename().string())).string();
    created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0 && (errno != EEXIST || attempt == 99)) throw FileError(path, errno, true);
  }
  Descriptor fd(created);
  // The error is passed by value because unlink may change errno.
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    throw FileError(path, error, true);
  };
  // The mode is set before the first byte is written, so a private file's content never sits in a
  // more widely readable one. fsync comes before the rename, or a crash could leave the final name
  // on incomplete data.
  if ((replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0) || !writeAll(fd.get(), bytes) ||
      ::fsync(fd.get()) != 0) {
    fail(errno);
  }
  // release prevents a second close by the destructor; close itself can still report a failed
  // write.
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
  // Make the rename itself durable.
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  // The new content is already in place, so a folder that cannot be opened or flushed is not
  // reported.
  if (Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0) ::fsync(dir.get());
}

std::string setFileAside(const std::string& path) {
  std::string aside =
      path + ".unreadable-" + QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'").toStdString();
  // ENOENT is let through, so the name returned may belong to no file.
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0 && errno != ENOENT) {
    throw FileError(aside, errno, true);
  }
  return aside;
}

void removeStaleTemporaries(const std::string& folder, std::span<const std::string_view> names) {
  std::error_code error;
  // With the error argument, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const bool ours = std::ranges::any_of(names, [&](std::string_view file) { return isTemporaryOf(name, file); });
    if (ours && entry.is_regular_file(error)) ::unlink(entry.path().c_str());
  }
}

}  // namespace kd
