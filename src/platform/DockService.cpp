/*
 * Carries messages to the Dock over a Unix-domain packet socket. A caller looks the service up to
 * get a connected descriptor, sends any number of messages through it, and releases it at the end.
 * Bulk bytes travel as a sealed memory file whose descriptor is passed beside the message. System
 * errors are folded into DockSendResult, and a failed look-up gives kNoDockPort.
 */
#include "platform/DockService.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kd::platform {

namespace {

// A memory file holding `bytes`, sealed so the Dock can trust it never changes; -1 on
// failure.
int sealedMemory(std::span<const std::byte> bytes) {
  // Sealing has to be allowed at creation, or adding the seals below would fail.
  const int fd = ::memfd_create("kaleidrop-dock-bitmap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the loop goes on from where the last one ended.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  // The seals come after the last write because F_SEAL_WRITE forbids further ones; F_SEAL_SEAL
  // then fixes the set of seals.
  if (done != bytes.size() || ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

DockSendResult resultOf(int error) {
  // A full queue makes the non-waiting send fail with EAGAIN, so a timeoutMs of 0 also reports
  // timedOut.
  if (error == EAGAIN || error == EWOULDBLOCK) return DockSendResult::timedOut;
  if (error == EINTR) return DockSendResult::interrupted;
  return DockSendResult::failed;
}

}  // namespace

std::string dockServicePath() { return systemStandInFolder() + "/com.apple.dock.server"; }

DockPort lookUpDockService() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  try {
    const std::string path = dockServicePath();
    // The terminating null must fit too: a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) return kNoDockPort;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  } catch (const std::runtime_error&) {
    return kNoDockPort;
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoDockPort;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return kNoDockPort;
  }
  return fd;
}

DockSendResult sendDockMessage(DockPort port, std::span<const std::byte> message, std::span<const std::byte> outOfLine,
                               int timeoutMs) {
  if (port < 0) return DockSendResult::failed;
  if (timeoutMs > 0) {
    pollfd entry{port, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready == 0) return DockSendResult::timedOut;
    if (ready < 0) return resultOf(errno);
  }
  int memory = -1;
  if (!outOfLine.empty() && (memory = sealedMemory(outOfLine)) < 0) return DockSendResult::failed;

  iovec body{const_cast<std::byte*>(message.data()), message.size()};
  msghdr header{};
  header.msg_iov = &body;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (memory >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &memory, sizeof memory);
  }
  // Never wait inside the send (the time-out was spent in poll) and never raise
  // SIGPIPE for a Dock that went away.
  const ssize_t sent = ::sendmsg(port, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  // The descriptor in a sent message holds its own reference to the file, so this copy can be
  // closed whether or not the send succeeded.
  if (memory >= 0) ::close(memory);
  return sent >= 0 ? DockSendResult::success : resultOf(error);
}

void releaseDockPort(DockPort port) {
  if (port >= 0) ::close(port);
}

}  // namespace kd::platform
