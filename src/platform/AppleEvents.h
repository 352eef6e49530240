// Apple events to another application. Linux has none, so they are a stand-in that
// stays cross-process:
//
// - An application that takes Apple events serves a Unix-domain stream socket at
//   <stand-in system folder>/apple-events/<pid> (the folder of mode 0700, the socket
//   0600). Both ends check with SO_PEERCRED that the other runs as the same user.
// - One connection carries one request and at most one reply, each framed as
//   length:u32 (big-endian) and that many bytes of one descriptor (AppleEventDescriptor.h)
//   no longer than kMaxAppleEventBytes.
// - The request is a record of type 'aevt' with the fields 'evcl' (type code, the event
//   class), 'evid' (type code, the event id), 'addr' (the target's 'kpid'), 'rtid'
//   (integer, the return id), 'tran' (integer, the transaction id), 'mode' (integer, the
//   send mode) and 'prms' (a record: the event's parameters, '----' the direct one).
// - The reply is a record of type 'aevt' holding the reply's parameters: 'errn' (an
//   error number), 'errs' (its text), '----' (the result).
// - Sending: consent first (Automation.h: the stand-in desktop's answer for the target,
//   returned as it is when not kAutomationAllowed); no socket or a socket of another
//   user: −600; a target that hangs up without a reply: −609; no reply within the
//   time-out: −1712; a reply that is too long or not a reply record: −1702. A send mode
//   without kAEWaitReply returns once the request is written, without a reply.
// - Consent is asked for with Automation::askPermissionToAutomate; there is never a
//   dialog.
#pragma once

#include "platform/AppleEventDescriptor.h"

#include <functional>
#include <string>

namespace kd::platform {

class Automation;

inline constexpr int kProcessNotFound = -600;
inline constexpr int kConnectionInvalid = -609;
inline constexpr int kAECorruptData = -1702;
inline constexpr int kAETimeout = -1712;
inline constexpr int kAEIllegalIndex = -1719;
inline constexpr int kAENoSuchObject = -1728;

inline constexpr std::int32_t kAENoReply = 0x1;
inline constexpr std::int32_t kAEWaitReply = 0x3;
inline constexpr std::int32_t kAENeverInteract = 0x10;
inline constexpr std::int32_t kAutoGenerateReturnID = -1;
inline constexpr std::int32_t kAnyTransactionID = 0;

inline constexpr FourCharCode kKeyDirectObject = fourCharCode("----");
inline constexpr FourCharCode kKeyErrorNumber = fourCharCode("errn");
inline constexpr FourCharCode kKeyErrorString = fourCharCode("errs");

inline constexpr std::size_t kMaxAppleEventBytes = 8u << 20;

struct AppleEvent {
  FourCharCode eventClass = 0;
  FourCharCode eventID = 0;
  std::int32_t targetPid = 0;
  std::int32_t returnID = kAutoGenerateReturnID;
  std::int32_t transactionID = kAnyTransactionID;
  std::int32_t sendMode = kAEWaitReply;
  AEDesc::Record parameters;

  bool operator==(const AppleEvent&) const = default;
};

struct AppleEventReply {
  int error = 0;              // the send's own result; 0: `parameters` holds the reply
  AEDesc::Record parameters;  // the reply's parameters

  // The reply parameter `keyword`; null when there is none.
  const AEDesc* parameter(FourCharCode keyword) const;
};

// The request's descriptor, and back; none when `desc` is not a well-formed request.
AEDesc appleEventDescriptor(const AppleEvent& event);
std::optional<AppleEvent> appleEventFrom(const AEDesc& desc);

// The reply's parameters in a reply record; none when `desc` is not one.
std::optional<AEDesc::Record> replyParameters(const AEDesc& desc);

// Where the application with `pid` takes Apple events; throws std::runtime_error when
// the per-user temporary folder is not private.
std::string appleEventSocketPath(std::int32_t pid);

// Sends `event` to its target once consent allows it and, with kAEWaitReply, waits up
// to `timeoutSeconds` for the reply. Blocks: call it off the main thread.
AppleEventReply sendAppleEvent(const AppleEvent& event, double timeoutSeconds, const Automation& consent);

// Where a program's Apple events go and who says whether it may send them; the
// stand-in form below, or one that answers some targets itself (MprisAppleEvents.h).
// Both may be used from any thread.
class AppleEventTargets {
 public:
  virtual ~AppleEventTargets() = default;
  // The consent for `pid`, as Automation answers it; `prompt` lets the user be asked.
  virtual int permission(std::int32_t pid, bool prompt) = 0;
  // As sendAppleEvent.
  virtual AppleEventReply send(const AppleEvent& event, double timeoutSeconds) = 0;
};

// The stand-in: consent from `automation`, events over the target's socket.
class StandInAppleEvents final : public AppleEventTargets {
 public:
  explicit StandInAppleEvents(Automation& automation) : automation_(automation) {}
  int permission(std::int32_t pid, bool prompt) override;
  AppleEventReply send(const AppleEvent& event, double timeoutSeconds) override;

 private:
  Automation& automation_;
};

// The target's end: serves appleEventSocketPath(pid) for peers of this user.
class AppleEventEndpoint {
 public:
  // The reply's parameters; none: hang up without replying.
  using Handler = std::function<std::optional<AEDesc::Record>(const AppleEvent&)>;
  // The bytes to answer a raw request with, written as they are.
  using RawHandler = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t> request)>;

  // Creates the socket (replacing a stale one); throws std::runtime_error when it cannot.
  explicit AppleEventEndpoint(std::int32_t pid);
  // Closes and removes the socket.
  ~AppleEventEndpoint();
  AppleEventEndpoint(const AppleEventEndpoint&) = delete;
  AppleEventEndpoint& operator=(const AppleEventEndpoint&) = delete;

  // Takes one connection (waiting up to `timeoutMs`, −1 for ever), reads its request and
  // answers it. False when nothing came in time, the peer was another user or its
  // request was malformed (then it is dropped unanswered).
  bool serveOne(const Handler& handler, int timeoutMs = -1);
  bool serveOneRaw(const RawHandler& handler, int timeoutMs = -1);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace kd::platform
