// Ostrenel, Kaleidrop's native-tile cleanup tool: once Kaleidrop lets go of a native
// Dock tile, by closing the pipe on our standard input or by dying, it asks the Dock
// for the target application's own tile again, but only if a frame was ever sent.
//
// Command line: the high and the low half of the target's process serial number in
// decimal. Descriptor 0 is the pipe, descriptor 3 the tile's locked file, which we
// hold until we exit so no other writer takes the target meanwhile. Prints nothing.
// Exit status 0: nothing to restore, or restored; 1: any failure.
//
// It links nothing of Kaleidrop and keeps its own copy of the support check.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t kRestoreMessageId = 96540;
constexpr std::uint32_t kCopySend = 0x13;  // remote right copy-send
// The data representation record: little-endian integers, ASCII characters, IEEE floats.
constexpr std::array<std::uint8_t, 8> kNdrRecord = {0, 0, 0, 0, 1, 0, 0, 0};
constexpr int kSendTimeoutMs = 100;
constexpr int kSends = 3;
constexpr int kLockDescriptor = 3;
constexpr std::size_t kMaxSysctlBytes = 64 * 1024;

enum class SendResult { success, timedOut, interrupted, failed };

// True for a folder (not a link to one) of ours that no one else may enter.
bool isPrivateFolder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is a private folder of ours, else /tmp/kaleidrop-<uid> when
// that is one; empty when there is none. A folder others may write would let them
// receive the restore message.
std::string userTemporaryFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && isPrivateFolder(runtime)) {
    return runtime;
  }
  const std::string folder = "/tmp/kaleidrop-" + std::to_string(::getuid());
  return isPrivateFolder(folder) ? folder : std::string();
}

// A place in the stand-in system state; empty when there is no private folder.
std::string standInPath(const std::string& name) {
  const std::string folder = userTemporaryFolder();
  return folder.empty() ? folder : folder + "/kaleidrop-system/" + name;
}

// The stand-in value of a system name; nothing when its file is missing, is not a
// regular file (opened without blocking, so a FIFO never holds the tool) or is large.
std::optional<std::string> sysctlValue(const std::string& name) {
  const std::string path = standInPath("sysctl/" + name);
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string value;
  struct stat info {};
  bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  for (char chunk[4096]; read;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      read = count == 0;
      break;
    }
    value.append(chunk, static_cast<std::size_t>(count));
    read = value.size() <= kMaxSysctlBytes;
  }
  ::close(fd);
  if (!read) return std::nullopt;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool supported() { return sysctlValue("kern.osversion") == "25G241" && sysctlValue("hw.model") == "MacPro7,1"; }

// A connection to the Dock service; -1 when it is not running.
int lookUpDock() {
  const std::string path = standInPath("com.apple.dock.server");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::array<std::byte, 40> restoreMessage(int port, std::uint32_t high, std::uint32_t low) {
  std::array<std::byte, 40> message{};
  const auto put = [&message](std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) message[offset + i] = static_cast<std::byte>(value >> (8 * i));
  };
  put(0, kCopySend);
  put(8, static_cast<std::uint32_t>(port));
  put(20, kRestoreMessageId);
  for (std::size_t i = 0; i < kNdrRecord.size(); ++i) message[24 + i] = std::byte{kNdrRecord[i]};
  put(32, high);
  put(36, low);
  return message;
}

SendResult send(int port, const std::array<std::byte, 40>& message) {
  pollfd entry{port, POLLOUT, 0};
  const int ready = ::poll(&entry, 1, kSendTimeoutMs);
  if (ready == 0) return SendResult::timedOut;
  int error = errno;
  if (ready > 0) {
    if (::send(port, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) return SendResult::success;
    error = errno;
  }
  if (error == EAGAIN || error == EWOULDBLOCK) return SendResult::timedOut;
  if (error == EINTR) return SendResult::interrupted;
  return SendResult::failed;
}

// Reads standard input to its end; true when at least one byte came, which means a
// frame was sent.
bool readUntilEnd() {
  bool armed = false;
  for (;;) {
    char byte = 0;
    const ssize_t count = ::read(0, &byte, 1);
    if (count == 1) armed = true;
    if (count == 0 || (count < 0 && errno != EINTR)) return armed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  if (!supported()) return 1;
  if (::fcntl(kLockDescriptor, F_GETFD) < 0) return 1;
  // Each half is kept as its low 32 bits; text that is no number reads as 0.
  const auto high = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto low = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (!readUntilEnd()) return 0;

  const int port = lookUpDock();
  if (port < 0) return 1;
  const std::array<std::byte, 40> message = restoreMessage(port, high, low);
  SendResult result = SendResult::failed;
  for (int sent = 0; sent < kSends; ++sent) {
    result = send(port, message);
    if (result != SendResult::timedOut && result != SendResult::interrupted) break;
  }
  ::close(port);
  return result == SendResult::success ? 0 : 1;
}
