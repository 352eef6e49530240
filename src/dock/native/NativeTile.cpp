#include "dock/native/NativeTile.h"

#include "dock/native/DockLog.h"
#include "platform/DockService.h"
#include "platform/Paths.h"
#include "platform/PipeWrite.h"
#include "platform/ProcessSerialNumber.h"
#include "platform/Sysctl.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

namespace kd {

struct KDNativeTile {
  platform::ProcessSerialNumber psn;
  platform::DockPort dockPort = platform::kNoDockPort;
  pid_t toolPID = 0;  // 0 once the tool is known to have exited
  int pipeWrite = -1;
  int lockDescriptor = -1;
  bool armed = false;  // the tool was told that a frame was sent
  QImage bitmap;       // reused while the side stays the same
};

namespace {

constexpr std::uint32_t kDrawMessageId = 96539;
constexpr std::uint32_t kRestoreMessageId = 96540;
constexpr std::uint32_t kComplexCopySend = 0x80000013;  // carries a descriptor; remote right copy-send
constexpr std::uint32_t kCopySend = 0x13;
constexpr std::uint8_t kOutOfLineDescriptor = 1;
// 16-bit float components, premultiplied alpha last, little-endian.
constexpr std::uint32_t kBitmapInfo = 0x1101;
// The data representation record: little-endian integers, ASCII characters, IEEE floats.
constexpr std::array<std::uint8_t, 8> kNdrRecord = {0, 0, 0, 0, 1, 0, 0, 0};
constexpr int kRestoreTimeoutMs = 100;
constexpr int kRestoreSends = 3;
// The tool gets only descriptors 0 (the pipe) and 3 (the lock); ours must lie above.
constexpr int kFirstFreeDescriptor = 4;

template <std::size_t N>
using Message = std::array<std::byte, N>;

template <std::size_t N>
void put(Message<N>& message, std::size_t offset, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) message[offset + i] = static_cast<std::byte>(value >> (8 * i));
}

template <std::size_t N>
void putHeader(Message<N>& message, std::uint32_t bits, platform::DockPort port, std::uint32_t id) {
  put(message, 0, bits, 4);
  put(message, 4, 0, 4);  // the size travels with the send
  put(message, 8, static_cast<std::uint32_t>(port), 4);
  put(message, 12, 0, 4);  // no reply port
  put(message, 16, 0, 4);  // no voucher
  put(message, 20, id, 4);
}

template <std::size_t N>
void putNdr(Message<N>& message, std::size_t offset) {
  for (std::size_t i = 0; i < kNdrRecord.size(); ++i) message[offset + i] = std::byte{kNdrRecord[i]};
}

Message<80> drawMessage(const KDNativeTile& tile, std::uint32_t side) {
  const std::uint32_t rowBytes = side * 8;
  const std::uint32_t byteCount = side * rowBytes;
  Message<80> message{};
  putHeader(message, kComplexCopySend, tile.dockPort, kDrawMessageId);
  put(message, 24, 1, 4);  // one descriptor
  put(message, 28, reinterpret_cast<std::uintptr_t>(tile.bitmap.constBits()), 8);
  put(message, 36, 0, 1);  // keep our memory
  put(message, 37, 0, 1);  // physical copy
  put(message, 39, kOutOfLineDescriptor, 1);
  put(message, 40, byteCount, 4);
  putNdr(message, 44);
  put(message, 52, tile.psn.high, 4);
  put(message, 56, tile.psn.low, 4);
  put(message, 64, side, 4);
  put(message, 68, rowBytes, 4);
  put(message, 72, kBitmapInfo, 4);
  put(message, 76, byteCount, 4);
  return message;
}

Message<40> restoreMessage(platform::ProcessSerialNumber psn, platform::DockPort port) {
  Message<40> message{};
  putHeader(message, kCopySend, port, kRestoreMessageId);
  putNdr(message, 24);
  put(message, 32, psn.high, 4);
  put(message, 36, psn.low, 4);
  return message;
}

bool nativeTilesQualify() {
  return platform::sysctlValue("kern.osversion") == "25G241" && platform::sysctlValue("hw.model") == "MacPro7,1";
}

// Moves a descriptor below 4 to the lowest free one at or above 4 (close-on-exec) and
// closes the old one, so that placing the tool's descriptors cannot overwrite it.
int outsideHelperDescriptors(int fd) {
  if (fd < 0 || fd >= kFirstFreeDescriptor) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
  ::close(fd);
  return moved;
}

// Starts the tool with the pipe's read end as standard input and the lock as
// descriptor 3; every other descriptor is closed in the tool.
bool spawnCleanup(KDNativeTile& tile, const char* toolPath, int pipeRead, int lock) {
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  const bool prepared = ::posix_spawn_file_actions_adddup2(&actions, pipeRead, 0) == 0 &&
                        ::posix_spawn_file_actions_addclose(&actions, 1) == 0 &&
                        ::posix_spawn_file_actions_addclose(&actions, 2) == 0 &&
                        ::posix_spawn_file_actions_adddup2(&actions, lock, 3) == 0 &&
                        ::posix_spawn_file_actions_addclosefrom_np(&actions, kFirstFreeDescriptor) == 0;
  std::array<char, 16> high{};
  std::array<char, 16> low{};
  std::snprintf(high.data(), high.size(), "%u", tile.psn.high);
  std::snprintf(low.data(), low.size(), "%u", tile.psn.low);
  std::array<char*, 4> arguments = {const_cast<char*>(toolPath), high.data(), low.data(), nullptr};
  const bool started =
      prepared && ::posix_spawn(&tile.toolPID, toolPath, &actions, nullptr, arguments.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  return started;
}

// Tells the tool that a frame is on its way; false when the tool is gone.
bool writeArmingByte(int fd) { return platform::writeToPipe(fd, "1") == 0; }

bool toolHasExited(pid_t tool) {
  int status = 0;
  return ::waitpid(tool, &status, WNOHANG) == tool;
}

// The square bitmap of the Dock's format, reused while its side stays the same.
bool prepareBitmap(KDNativeTile& tile, int side) {
  if (!tile.bitmap.isNull() && tile.bitmap.width() == side) return true;
  tile.bitmap = QImage(side, side, QImage::Format_RGBA16FPx4_Premultiplied);
  return !tile.bitmap.isNull() && tile.bitmap.bytesPerLine() == static_cast<qsizetype>(side) * 8;
}

// Stretches `image` over the whole bitmap, replacing what was there, and leaves the
// pixels in Display P3, the bitmap's colour space.
void drawStretched(QImage& bitmap, const QImage& image) {
  bitmap.setColorSpace(image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb));
  {
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, bitmap.width(), bitmap.height()), image);
  }
  bitmap.convertToColorSpace(QColorSpace::DisplayP3);
}

std::int64_t rawUptimeNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Waits up to a second for the tool; true when it exited normally with status 0,
// which means it restored the tile or had nothing to restore. A tool that outlives
// the second is killed.
bool toolFinished(pid_t tool) {
  const std::int64_t start = rawUptimeNanoseconds();
  for (;;) {
    int status = 0;
    const pid_t result = ::waitpid(tool, &status, WNOHANG);
    if (result == tool) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return false;
    if (rawUptimeNanoseconds() - start > 999'999'999) {
      qCCritical(dockLog, "Kaleidrop native tile cleanup helper timed out");
      ::kill(tool, SIGKILL);
      while (::waitpid(tool, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Asks the Dock for the application's own tile, for a Dock that is slow to take it
// a few times.
void restoreTile(platform::ProcessSerialNumber psn) {
  const platform::DockPort port = platform::lookUpDockService();
  auto result = platform::DockSendResult::failed;
  if (port != platform::kNoDockPort) {
    const Message<40> message = restoreMessage(psn, port);
    for (int send = 0; send < kRestoreSends; ++send) {
      result = platform::sendDockMessage(port, message, {}, kRestoreTimeoutMs);
      if (result != platform::DockSendResult::timedOut && result != platform::DockSendResult::interrupted) break;
    }
    platform::releaseDockPort(port);
  }
  if (result != platform::DockSendResult::success)
    qCCritical(dockLog, "Kaleidrop could not submit the native tile restore");
}

// The background part of closing: the tool restores the tile unless it fails or
// hangs, and then we do it ourselves, but only when a frame was ever sent.
void finishClosing(KDNativeTile* tile) {
  const bool toolRestored = tile->toolPID != 0 && toolFinished(tile->toolPID);
  if (!toolRestored && tile->armed) restoreTile(tile->psn);
  const int lock = tile->lockDescriptor;
  delete tile;
  ::close(lock);
}

}  // namespace

bool KDNativeTileSupported() {
  static const bool supported = nativeTilesQualify();
  return supported;
}

KDNativeTile* KDNativeTileOpen(pid_t pid, const char* toolPath, bool& busy) {
  busy = false;
  if (toolPath == nullptr || !KDNativeTileSupported()) return nullptr;
  const std::optional<platform::ProcessSerialNumber> psn = platform::processForPid(pid);
  if (!psn) return nullptr;

  std::string folder;
  try {
    folder = platform::userTemporaryFolder();
  } catch (const std::runtime_error&) {
    return nullptr;
  }
  if (folder.empty() || folder.size() > 1023) return nullptr;
  std::array<char, 1024> lockPath{};
  const int length = std::snprintf(lockPath.data(), lockPath.size(), "%s/kaleidrop-tile-%08x-%08x.lock", folder.c_str(),
                                   psn->high, psn->low);
  if (length < 0 || length > 1023) return nullptr;

  const int lock = outsideHelperDescriptors(::open(lockPath.data(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock < 0) return nullptr;
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    busy = errno == EWOULDBLOCK;
    ::close(lock);
    return nullptr;
  }

  auto* tile = new KDNativeTile;
  tile->psn = *psn;
  tile->dockPort = platform::lookUpDockService();
  std::array<int, 2> pipe = {-1, -1};
  bool started = false;
  if (tile->dockPort != platform::kNoDockPort && ::pipe2(pipe.data(), O_CLOEXEC) == 0) {
    pipe[0] = outsideHelperDescriptors(pipe[0]);
    started = pipe[0] >= 0 && spawnCleanup(*tile, toolPath, pipe[0], lock);
    if (pipe[0] >= 0) ::close(pipe[0]);
  }
  if (!started) {
    ::close(lock);
    if (pipe[1] >= 0) ::close(pipe[1]);
    platform::releaseDockPort(tile->dockPort);
    delete tile;
    return nullptr;
  }
  tile->pipeWrite = pipe[1];
  tile->lockDescriptor = lock;
  return tile;
}

bool KDNativeTileDraw(KDNativeTile* tile, const QImage& image, unsigned maximumSide, bool& deferred) {
  deferred = false;
  if (tile == nullptr || image.isNull() || tile->toolPID == 0) return false;
  if (toolHasExited(tile->toolPID)) {
    tile->toolPID = 0;
    return false;
  }
  const unsigned largest = static_cast<unsigned>(std::max({image.width(), image.height(), 1}));
  const int side = static_cast<int>(std::min(largest, maximumSide));
  if (!prepareBitmap(*tile, side)) return false;
  drawStretched(tile->bitmap, image);
  if (!tile->armed) {
    if (!writeArmingByte(tile->pipeWrite)) return false;
    tile->armed = true;
  }
  const Message<80> message = drawMessage(*tile, static_cast<std::uint32_t>(side));
  const std::span<const std::byte> pixels(reinterpret_cast<const std::byte*>(tile->bitmap.constBits()),
                                          static_cast<std::size_t>(tile->bitmap.sizeInBytes()));
  const platform::DockSendResult result = platform::sendDockMessage(tile->dockPort, message, pixels, 0);
  deferred = result == platform::DockSendResult::timedOut || result == platform::DockSendResult::interrupted;
  return result == platform::DockSendResult::success || deferred;
}

void KDNativeTileClose(KDNativeTile* tile) {
  if (tile == nullptr) return;
  ::close(tile->pipeWrite);  // the tool reads end of file and restores the tile
  tile->pipeWrite = -1;
  tile->bitmap = QImage();
  platform::releaseDockPort(tile->dockPort);
  tile->dockPort = platform::kNoDockPort;
  QThreadPool::globalInstance()->start([tile] { finishClosing(tile); });
}

}  // namespace kd
