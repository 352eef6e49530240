/*
 * Listens on a Unix socket and records what arrives, with one background thread doing the
 * accepting and reading. Test threads steer it through flags guarded by the mutex and an eventfd
 * that interrupts its poll, and they follow its progress through the condition variable, which is
 * notified after changes to the recorded state. The connection list and the count of requested
 * drains belong to the serving thread and are used without the lock, so the destructor joins the
 * thread before it closes the connections.
 */
#include "dock/testing/StandInDock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace kd::testing {

namespace {

constexpr int kMaximumDescriptors = 4;
constexpr std::string_view kDrainMarker = "kaleidrop stand-in Dock: drain";

// pread leaves the file offset alone, which the sender shares through the passed descriptor. A
// failed or early-ending read yields just the bytes read so far.
std::vector<std::byte> contentsOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) return {};
  std::vector<std::byte> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::uint32_t DockMessage::field(std::size_t offset) const {
  if (offset + 4 > bytes.size()) throw std::out_of_range("message too short");
  std::uint32_t value = 0;
  // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300.
  for (std::size_t i = 0; i < 4; ++i) value |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

std::size_t StandInDock::State::count(std::uint32_t id) const {
  // id() reads bytes 20 to 23, so a recorded message shorter than 24 bytes makes this throw.
  return static_cast<std::size_t>(
      std::count_if(messages.begin(), messages.end(), [id](const DockMessage& m) { return m.id() == id; }));
}

StandInDock::StandInDock(std::string socketPath, uid_t allowedUser)
    : path_(std::move(socketPath)), allowedUser_(allowedUser) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too, hence `>=`. drain() copies the same path and relies on this
  // check.
  if (path_.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  ::unlink(path_.c_str());
  listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  // The mode is set between bind and listen, so it is in place before a client can connect.
  if (listener_ < 0 || wake_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path_.c_str(), 0600) != 0 || ::listen(listener_, 64) != 0) {
    throw std::runtime_error("cannot serve " + path_ + ": " + std::strerror(errno));
  }
  // Started last, because serve() uses both descriptors at once.
  thread_ = std::thread([this] { serve(); });
}

StandInDock::~StandInDock() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
  thread_.join();
  for (int connection : connections_) ::close(connection);
  ::close(listener_);
  ::close(wake_);
  ::unlink(path_.c_str());
}

void StandInDock::setReading(bool reading) {
  {
    std::lock_guard lock(mutex_);
    reading_ = reading;
  }
  // Wakes the poll so that the thread builds its watch list anew, with or without the connections.
  const std::uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

void StandInDock::drain() {
  // Connections are accepted in order, so once the marker has come and every connection
  // accepted before it has nothing left to read, everything sent before it is in.
  int expected = 0;
  {
    std::lock_guard lock(mutex_);
    // Read before the marker is sent; afterwards the thread might already have counted this drain.
    expected = drains_ + 1;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  // The marker travels over an ordinary connection, so the caller must run as the allowed user and
  // reading must be on. Otherwise the wait below ends in the exception after ten seconds.
  const int client = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  const bool sent = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::send(client, kDrainMarker.data(), kDrainMarker.size(), MSG_NOSIGNAL) >= 0;
  ::close(client);
  if (!sent) throw std::runtime_error("cannot reach the stand-in Dock");
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return drains_ >= expected; })) {
    throw std::runtime_error("the stand-in Dock did not drain");
  }
}

StandInDock::State StandInDock::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool StandInDock::waitFor(const std::function<bool(const State&)>& done, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // `done` runs with the mutex held, so it must not call state() or other methods that lock it.
  return changed_.wait_for(lock, timeout, [&] { return done(state_); });
}

void StandInDock::serve() {
  for (;;) {
    bool reading = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      reading = reading_;
    }
    // Slot 0 is the eventfd, slot 1 the listener, and connections start at slot 2. While reading
    // is off they are left out, so their data stays queued in the kernel, but new peers are still
    // accepted.
    std::vector<pollfd> watched = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
    if (reading) {
      for (int connection : connections_) watched.push_back({connection, POLLIN, 0});
    }
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) {
      // Reading resets the eventfd's counter, so several wakes collapse into one; left unread, it
      // would make each poll return at once.
      std::uint64_t count = 0;
      (void)!::read(wake_, &count, sizeof count);
    }
    if (watched[1].revents != 0) accept();
    // Walks the snapshot in `watched`, so erasing from connections_ does not disturb the loop. A
    // connection accepted in this round is first read in the next one.
    for (std::size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents != 0 && !receive(watched[i].fd)) {
        ::close(watched[i].fd);
        std::erase(connections_, watched[i].fd);
        std::lock_guard lock(mutex_);
        --state_.openConnections;
        changed_.notify_all();
      }
    }
    // A connection accepted just now with data still queued holds the drain back until a later
    // round has read it.
    if (drainsRequested_ > 0 && std::all_of(connections_.begin(), connections_.end(), [](int connection) {
          int queued = 0;
          return ::ioctl(connection, FIONREAD, &queued) == 0 && queued == 0;
        })) {
      std::lock_guard lock(mutex_);
      // One pass can complete several drains: with two markers read, drains_ goes up by two and
      // both callers wake.
      drains_ += std::exchange(drainsRequested_, 0);
      changed_.notify_all();
    }
  }
}

void StandInDock::accept() {
  for (;;) {
    // The listener is non-blocking, so the loop takes the waiting peers and ends at the first
    // failure.
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool allowed =
        ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == allowedUser_;
    std::lock_guard lock(mutex_);
    if (allowed) {
      connections_.push_back(connection);
      ++state_.openConnections;
    } else {
      ::close(connection);
      ++state_.refusedPeers;
    }
    changed_.notify_all();
  }
}

bool StandInDock::receive(int connection) {
  std::byte buffer[4096];
  iovec body{buffer, sizeof buffer};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaximumDescriptors)];
  msghdr header{};
  header.msg_iov = &body;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  // SOCK_SEQPACKET keeps message boundaries, so one call takes one message, of which at most 4096
  // bytes fit the buffer.
  const ssize_t count = ::recvmsg(connection, &header, MSG_CMSG_CLOEXEC);
  // Having nothing to read, or being interrupted, keeps the connection; other errors make serve()
  // close it.
  if (count < 0) return errno == EAGAIN || errno == EINTR;
  if (count == 0) return false;

  // Markers are counted apart and do not show up among the recorded messages.
  if (std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count)) == kDrainMarker) {
    ++drainsRequested_;
    return true;
  }
  DockMessage message;
  message.bytes.assign(buffer, buffer + count);
  for (cmsghdr* part = CMSG_FIRSTHDR(&header); part; part = CMSG_NXTHDR(&header, part)) {
    if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
    // The header is subtracted first: on 64-bit Linux two descriptors give (24 - 16) / 4 = 2.
    const std::size_t descriptors = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < descriptors; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof fd);
      // A file without seal support yields -1, whose bits are all set, so the sign is tested
      // before the mask.
      const int seals = ::fcntl(fd, F_GET_SEALS);
      message.sealed = seals >= 0 && (seals & (F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW)) ==
                                         (F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW);
      message.outOfLine = contentsOf(fd);
      ::close(fd);
    }
  }
  std::lock_guard lock(mutex_);
  state_.messages.push_back(std::move(message));
  changed_.notify_all();
  return true;
}

}  // namespace kd::testing
