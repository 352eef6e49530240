/*
 * Carries Apple events between processes over local stream sockets, one socket path for each
 * target process id. A sender checks consent, connects, writes one frame and, if the send mode
 * asks for it, reads one frame back on the same connection; the endpoint accepts, reads, calls its
 * handler and answers. A frame is a four-byte big-endian length followed by an encoded descriptor.
 * Both sides check that the peer runs as the same user, and both work against a fixed deadline, so
 * that a peer sending in small pieces cannot stretch the wait.
 */
#include "platform/AppleEvents.h"

#include "platform/Automation.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace kd::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The event envelope's type and keywords, shared by appleEventDescriptor and appleEventFrom, which
// must agree on them; replies carry the same type.
constexpr FourCharCode kTypeAppleEvent = fourCharCode("aevt");
constexpr FourCharCode kKeyClass = fourCharCode("evcl");
constexpr FourCharCode kKeyID = fourCharCode("evid");
constexpr FourCharCode kKeyAddress = fourCharCode("addr");
constexpr FourCharCode kKeyReturnID = fourCharCode("rtid");
constexpr FourCharCode kKeyTransaction = fourCharCode("tran");
constexpr FourCharCode kKeyMode = fourCharCode("mode");
constexpr FourCharCode kKeyParameters = fourCharCode("prms");

// How long the endpoint waits for a connected peer's request.
constexpr int kRequestReadMs = 2000;

// Owns a file descriptor and closes it on every way out of a scope. Copying is deleted because two
// owners would close the same number twice; a negative value owns nothing.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Rounded up: a wait cut down to whole milliseconds would end before the deadline.
int remainingMs(SteadyClock::time_point deadline) {
  // With 0.4 ms left this gives 1; a 0 would make poll return at once and report a timeout early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : int(std::min<long long>(left, INT32_MAX));
}

enum class Io { done, timedOut, closed, failed };

// Waits for `events` on `fd` until `deadline`.
Io waitFor(int fd, short events, SteadyClock::time_point deadline) {
  // A signal only restarts the wait, and the remaining time is worked out anew from the deadline
  // on each round.
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, remainingMs(deadline));
    // Hang-ups and socket errors also count as ready; the send or recv that follows finds out
    // which it was.
    if (ready > 0) return Io::done;
    if (ready == 0) return Io::timedOut;
    if (errno != EINTR) return Io::failed;
  }
}

Io writeAll(int fd, std::span<const std::uint8_t> bytes, SteadyClock::time_point deadline) {
  while (!bytes.empty()) {
    if (const Io io = waitFor(fd, POLLOUT, deadline); io != Io::done) return io;
    // The peer may be gone: never raise SIGPIPE for it.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // Readiness can be gone by the time of the call, so this returns to polling instead of
    // failing.
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent < 0) return errno == EPIPE || errno == ECONNRESET ? Io::closed : Io::failed;
    // A stream socket may take just part of the data; the rest goes out in the next round.
    bytes = bytes.subspan(std::size_t(sent));
  }
  return Io::done;
}

// Fills the whole span or reports why not. An empty span is done at once, so a frame of length 0
// needs no further bytes.
Io readAll(int fd, std::span<std::uint8_t> into, SteadyClock::time_point deadline) {
  while (!into.empty()) {
    if (const Io io = waitFor(fd, POLLIN, deadline); io != Io::done) return io;
    const ssize_t got = ::recv(fd, into.data(), into.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return errno == ECONNRESET ? Io::closed : Io::failed;
    // Zero means that the peer closed its side before the span was full.
    if (got == 0) return Io::closed;
    into = into.subspan(std::size_t(got));
  }
  return Io::done;
}

// The four bytes reserved first are not counted in the length: a null descriptor encodes to 9
// bytes, so the frame is 13 bytes long and begins 0, 0, 0, 9.
std::vector<std::uint8_t> framed(const AEDesc& desc) {
  std::vector<std::uint8_t> out(4);
  encodeDescriptor(desc, out);
  const std::uint32_t length = std::uint32_t(out.size() - 4);
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = std::uint8_t(length >> (24 - 8 * i));
  return out;
}

// An overlong frame leaves io at done with no bytes, so callers must test tooLong as well as io.
struct Frame {
  Io io = Io::done;
  bool tooLong = false;
  bool empty = true;  // nothing at all arrived
  std::vector<std::uint8_t> bytes;
};

Frame readFrame(int fd, SteadyClock::time_point deadline) {
  Frame frame;
  std::uint8_t header[4];
  std::span<std::uint8_t> rest(header);
  // Read the first byte alone, so a peer that hangs up at once is told from one that
  // broke off half way.
  if ((frame.io = readAll(fd, rest.first(1), deadline)) != Io::done) return frame;
  frame.empty = false;
  if ((frame.io = readAll(fd, rest.subspan(1), deadline)) != Io::done) return frame;
  const std::uint32_t length = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                               (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
  // Checked before the resize, so a peer's four bytes cannot demand an allocation above the limit.
  if (length > kMaxAppleEventBytes) {
    frame.tooLong = true;
    return frame;
  }
  frame.bytes.resize(length);
  frame.io = readAll(fd, frame.bytes, deadline);
  return frame;
}

// Compares the user id that the kernel recorded for the other end with this process's effective
// one; a failed lookup counts as a different user.
bool peerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // A path of exactly the array's size is refused too, because the copy below includes the
  // terminating zero.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

const AEDesc* AppleEventReply::parameter(FourCharCode keyword) const {
  for (const AEField& f : parameters) {
    if (f.keyword == keyword) return &f.desc;
  }
  return nullptr;
}

AEDesc appleEventDescriptor(const AppleEvent& event) {
  return AEDesc::record({{kKeyClass, AEDesc::typeCode(event.eventClass)},
                         {kKeyID, AEDesc::typeCode(event.eventID)},
                         {kKeyAddress, AEDesc::processID(event.targetPid)},
                         {kKeyReturnID, AEDesc::integer(event.returnID)},
                         {kKeyTransaction, AEDesc::integer(event.transactionID)},
                         {kKeyMode, AEDesc::integer(event.sendMode)},
                         {kKeyParameters, AEDesc::record(event.parameters)}},
                        kTypeAppleEvent);
}

// Every envelope field must be present and of its kind, or there is no event; the order of the
// fields does not matter, and extra ones are ignored.
std::optional<AppleEvent> appleEventFrom(const AEDesc& desc) {
  if (desc.type != kTypeAppleEvent) return std::nullopt;
  const auto code = [&](FourCharCode key) { return desc.field(key) ? desc.field(key)->asCode() : std::nullopt; };
  const auto integer = [&](FourCharCode key) -> std::optional<std::int32_t> {
    const AEDesc* f = desc.field(key);
    // Demands a stored integer instead of calling asInteger(), which would also accept a double
    // such as 3.0.
    if (!f || !std::holds_alternative<std::int32_t>(f->value)) return std::nullopt;
    return std::get<std::int32_t>(f->value);
  };
  const std::optional<FourCharCode> eventClass = code(kKeyClass), eventID = code(kKeyID);
  const std::optional<std::int32_t> pid = integer(kKeyAddress), returnID = integer(kKeyReturnID),
                                    transaction = integer(kKeyTransaction), mode = integer(kKeyMode);
  const AEDesc* parameters = desc.field(kKeyParameters);
  if (!eventClass || !eventID || !pid || !returnID || !transaction || !mode || !parameters || !parameters->fields()) {
    return std::nullopt;
  }
  return AppleEvent{*eventClass, *eventID, *pid, *returnID, *transaction, *mode, *parameters->fields()};
}

// A reply has no envelope fields around its parameters: the fields of its outer record are the
// parameters themselves.
std::optional<AEDesc::Record> replyParameters(const AEDesc& desc) {
  if (desc.type != kTypeAppleEvent || !desc.fields()) return std::nullopt;
  return *desc.fields();
}

std::string appleEventSocketPath(std::int32_t pid) {
  return systemStandInFolder() + "/apple-events/" + std::to_string(pid);
}

AppleEventReply sendAppleEvent(const AppleEvent& event, double timeoutSeconds, const Automation& consent) {
  // One deadline covers writing the event and waiting for the reply. Negative timeouts become 0,
  // and the cap of 86400 seconds keeps huge ones from overflowing the clock's duration.
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                               std::chrono::duration<double>(std::max(0.0, std::min(timeoutSeconds, 86400.0))));
  // Consent is settled before a socket is made, so a refused sender never contacts the target, and
  // the refusal's own code becomes the reply's error.
  if (const int allowed = consent.permissionToAutomate(event.targetPid); allowed != kAutomationAllowed) {
    return {allowed, {}};
  }
  sockaddr_un address;
  try {
    if (!socketAddress(appleEventSocketPath(event.targetPid), address)) return {kProcessNotFound, {}};
  } catch (const std::runtime_error&) {
    return {kProcessNotFound, {}};
  }
  const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return {kProcessNotFound, {}};
  // A local stream connect does not block on a listening socket with room in its queue;
  // a full queue is a target that does not answer.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {errno == EAGAIN ? kAETimeout : kProcessNotFound, {}};
  }
  // Checked before the event is written, so its contents go to no other user's process.
  if (!peerIsThisUser(fd.get())) return {kProcessNotFound, {}};

  switch (writeAll(fd.get(), framed(appleEventDescriptor(event)), deadline)) {
    case Io::done:
      break;
    case Io::timedOut:
      return {kAETimeout, {}};
    default:
      return {kConnectionInvalid, {}};
  }
  // All bits of kAEWaitReply must be set for a wait. Otherwise success only means that the event
  // was written, not that the target handled it.
  if ((event.sendMode & kAEWaitReply) != kAEWaitReply) return {};

  const Frame frame = readFrame(fd.get(), deadline);
  if (frame.tooLong) return {kAECorruptData, {}};
  if (frame.io == Io::timedOut) return {kAETimeout, {}};
  // A peer that closes without a single byte gave no answer, while one that stops half way left a
  // broken reply, so the two get different errors.
  if (frame.io != Io::done) return {frame.empty ? kConnectionInvalid : kAECorruptData, {}};
  const std::optional<AEDesc> reply = decodeDescriptor(frame.bytes);
  std::optional<AEDesc::Record> parameters = reply ? replyParameters(*reply) : std::nullopt;
  if (!parameters) return {kAECorruptData, {}};
  return {0, std::move(*parameters)};
}

int StandInAppleEvents::permission(std::int32_t pid, bool prompt) {
  return prompt ? automation_.askPermissionToAutomate(pid) : automation_.permissionToAutomate(pid);
}

AppleEventReply StandInAppleEvents::send(const AppleEvent& event, double timeoutSeconds) {
  // Sending only looks the permission up and does not ask for it; a caller that wants the question
  // asked calls permission() with prompt first.
  return sendAppleEvent(event, timeoutSeconds, automation_);
}

// Sets up the folder, then the socket, and throws when a step fails. The old socket file is
// removed before bind, which refuses a path that exists.
AppleEventEndpoint::AppleEventEndpoint(std::int32_t pid) : path_(appleEventSocketPath(pid)) {
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  sockaddr_un address;
  if (!socketAddress(path_, address)) throw std::runtime_error("Apple-event socket path too long: " + path_);
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("Cannot make the Apple-event socket");
  ::unlink(path_.c_str());
  // The file mode is narrowed before listen, so no connection can be made while the wider mode
  // still applies.
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path_.c_str(), 0600) != 0 || ::listen(fd_, 8) != 0) {
    // Saved before close, which may overwrite errno. The close is done by hand because the
    // destructor does not run for an object whose constructor throws.
    const std::string reason = std::strerror(errno);
    ::close(fd_);
    throw std::runtime_error("Cannot serve " + path_ + ": " + reason);
  }
}

AppleEventEndpoint::~AppleEventEndpoint() {
  ::close(fd_);
  ::unlink(path_.c_str());
}

// Serves at most one connection and hands the handler the frame's bytes without decoding them.
// False covers a timeout, a foreign peer and an incomplete or overlong request; in these cases the
// handler has not run.
bool AppleEventEndpoint::serveOneRaw(const RawHandler& handler, int timeoutMs) {
  pollfd entry{fd_, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&entry, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return false;
  const Descriptor connection(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
  if (connection.get() < 0 || !peerIsThisUser(connection.get())) return false;
  // Reading, handling and answering share these 2000 ms. Once a slow handler has used them up, the
  // answer goes only as far as the socket takes it without waiting.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kRequestReadMs);
  const Frame request = readFrame(connection.get(), deadline);
  if (request.io != Io::done || request.tooLong) return false;
  const std::vector<std::uint8_t> answer = handler(request.bytes);
  // The result is dropped because the request has been handled by now; true does not say that the
  // sender received the answer.
  writeAll(connection.get(), answer, deadline);
  return true;
}

bool AppleEventEndpoint::serveOne(const Handler& handler, int timeoutMs) {
  bool wellFormed = false;
  // The handler runs inside this call, so the lambda may set wellFormed by reference and the value
  // is final when it is read below.
  const bool served = serveOneRaw(
      [&](std::span<const std::uint8_t> bytes) {
        const std::optional<AEDesc> desc = decodeDescriptor(bytes);
        const std::optional<AppleEvent> event = desc ? appleEventFrom(*desc) : std::nullopt;
        wellFormed = event.has_value();
        // An empty answer writes nothing and the connection is then closed, which a waiting sender
        // reports as kConnectionInvalid.
        if (!event) return std::vector<std::uint8_t>{};
        const std::optional<AEDesc::Record> reply = handler(*event);
        if (!reply) return std::vector<std::uint8_t>{};
        return framed(AEDesc::record(*reply, kTypeAppleEvent));
      },
      timeoutMs);
  // A well-formed event counts as served even when the handler gave no reply; malformed bytes do
  // not, although a connection was taken.
  return served && wellFormed;
}

}  // namespace kd::platform
