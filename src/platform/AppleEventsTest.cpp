#include "platform/AppleEvents.h"

#include "platform/StandInDesktop.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kd::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Built from the outside in, since each specifier takes its container: property 'ldng' of property
// 'acTa' of the 'cwin' at index 1.
AEDesc frontTabLoading() {
  const AEDesc window =
      AEDesc::objectSpecifier(fourCharCode("cwin"), AEDesc::null(), fourCharCode("indx"), AEDesc::integer(1));
  const AEDesc tab = AEDesc::objectSpecifier(fourCharCode("prop"), window, fourCharCode("prop"),
                                             AEDesc::typeCode(fourCharCode("acTa")));
  return AEDesc::objectSpecifier(fourCharCode("prop"), tab, fourCharCode("prop"),
                                 AEDesc::typeCode(fourCharCode("ldng")));
}

TEST(AppleEventDescriptor, EveryKindComesBackAsItWent) {
  const std::vector<AEDesc> cases = {
      AEDesc::null(),
      AEDesc::typeCode(fourCharCode("cwin")),
      AEDesc::enumeration(fourCharCode("indx")),
      AEDesc::integer(INT32_MIN),
      AEDesc::boolean(true),
      AEDesc::real(-0.1),
      AEDesc::text("Grüße ’…"),
      AEDesc::data({0, 255, 7}, fourCharCode("PNGf")),
      AEDesc::list({AEDesc::integer(1), AEDesc::list({}), AEDesc::text("")}),
      // A record keeps its keyword order, repeated keywords included.
      AEDesc::record({{fourCharCode("zzzz"), AEDesc::integer(2)},
                      {fourCharCode("aaaa"), AEDesc::boolean(false)},
                      {fourCharCode("zzzz"), AEDesc::integer(3)}},
                     fourCharCode("cTrk")),
      AEDesc::processID(4242),
      frontTabLoading(),
  };
  for (const AEDesc& desc : cases) {
    EXPECT_EQ(decodeDescriptor(encodeDescriptor(desc)), desc) << fourCharText(desc.type);
  }
}

TEST(AppleEventDescriptor, NumbersAndCodesAreBigEndian) {
  // Four type bytes, one kind byte, a four-byte length, then the payload: −2 in two's complement
  // is fffffffe.
  EXPECT_EQ(encodeDescriptor(AEDesc::integer(-2)), (Bytes{'l', 'o', 'n', 'g', 2, 0, 0, 0, 4, 0xff, 0xff, 0xff, 0xfe}));
  EXPECT_EQ(encodeDescriptor(AEDesc::enumeration(fourCharCode("indx"))),
            (Bytes{'e', 'n', 'u', 'm', 1, 0, 0, 0, 4, 'i', 'n', 'd', 'x'}));
  EXPECT_EQ(fourCharCode("core"), 0x636F7265u);
}

TEST(AppleEventDescriptor, MalformedBytesAreRefused) {
  AEDesc nested = AEDesc::list({});
  // Wraps the empty list kMaxDescriptorDepth + 1 times, which makes kMaxDescriptorDepth + 2 lists
  // in all, so the depth is passed even if the innermost is not counted.
  for (int i = 0; i <= kMaxDescriptorDepth; ++i) nested = AEDesc::list({nested});
  const Bytes deep = encodeDescriptor(nested);
  // The lengths are right except where the length is the point, so that each case fails for its
  // own reason. The list claims 0xffffffff items in a payload that holds only the count; the
  // record's 8 bytes are the count and a keyword, with no value behind it.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"short header", {'l', 'o', 'n', 'g', 2, 0, 0}},
      {"length past the end", {'l', 'o', 'n', 'g', 2, 0, 0, 0, 8, 0, 0, 0, 1}},
      {"integer of three bytes", {'l', 'o', 'n', 'g', 2, 0, 0, 0, 3, 0, 0, 1}},
      {"Boolean two", {'b', 'o', 'o', 'l', 3, 0, 0, 0, 1, 2}},
      {"null with a payload", {'n', 'u', 'l', 'l', 0, 0, 0, 0, 1, 0}},
      {"unknown kind", {'x', 'x', 'x', 'x', 9, 0, 0, 0, 0}},
      {"bytes after the descriptor", {'n', 'u', 'l', 'l', 0, 0, 0, 0, 0, 0}},
      {"count the payload cannot hold", {'l', 'i', 's', 't', 7, 0, 0, 0, 4, 0xff, 0xff, 0xff, 0xff}},
      {"record field cut short", {'r', 'e', 'c', 'o', 8, 0, 0, 0, 8, 0, 0, 0, 1, 'k', 'e', 'y', 's'}},
      {"nested too deep", deep},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeDescriptor(c.bytes), std::nullopt) << c.what;
}

TEST(AppleEventDescriptor, CoercesToBooleanAsTheSystemDoes) {
  // Only 0 and 1 count among integers: 2 is refused, not taken as true for being nonzero.
  const struct {
    AEDesc desc;
    std::optional<bool> value;
  } cases[] = {
      {AEDesc::boolean(true), true},
      {AEDesc::enumeration(fourCharCode("fals")), false},
      {AEDesc::enumeration(fourCharCode("true")), true},
      {AEDesc::integer(1), true},
      {AEDesc::integer(0), false},
      {AEDesc::integer(2), std::nullopt},
      {AEDesc::text("true"), std::nullopt},
      {AEDesc::null(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.desc.asBoolean(), c.value) << fourCharText(c.desc.type);
  // A real becomes an integer only when nothing is lost, so 0.5 is refused instead of rounded.
  EXPECT_EQ(AEDesc::real(-1719).asInteger(), -1719);
  EXPECT_EQ(AEDesc::real(0.5).asInteger(), std::nullopt);
}

constexpr std::int32_t kTargetPid = 424242;
constexpr const char* kTargetBundle = "com.example.Target";

// A target in a private stand-in system folder, running as far as the desktop knows.
class AppleEventTransport : public ::testing::Test {
 protected:
  AppleEventTransport() {
    DesktopState state;
    state.applications.push_back({.application = {.pid = kTargetPid, .bundleIdentifier = kTargetBundle}});
    state.automationConsent[kTargetBundle] = kAutomationAllowed;
    desktop.setState(state);
  }

  // The default mode is 0x3 | 0x10 = 0x13, so the sender has to find kAEWaitReply among other
  // flags.
  AppleEvent event(std::int32_t mode = kAEWaitReply | kAENeverInteract) const {
    return {fourCharCode("core"),
            fourCharCode("getd"),
            kTargetPid,
            kAutoGenerateReturnID,
            kAnyTransactionID,
            mode,
            {{kKeyDirectObject, frontTabLoading()}}};
  }

  // Sends `sent` while the endpoint serves one connection with `serve`.
  template <typename Serve>
  AppleEventReply exchange(const AppleEvent& sent, Serve serve, double timeout = 2) {
    // The async policy forces a second thread; a deferred call would not serve until wait(), after
    // the send had already given up. The callbacks wait for a connection without limit, so use
    // this only for events that reach the socket, or wait() never returns.
    auto served = std::async(std::launch::async, [&] { return serve(endpoint); });
    AppleEventReply reply = sendAppleEvent(sent, timeout, desktop.automation());
    served.wait();
    return reply;
  }

  // The order of these members matters: the folder and the variable must be in place before the
  // endpoint works out its socket path. Destruction runs backwards, so the socket is removed while
  // its folder still exists.
  kd::testing::TestFolder runtime;
  kd::testing::ScopedEnvironment environment{"XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path())};
  ManualClock clock;
  StandInDesktop desktop{clock};
  AppleEventEndpoint endpoint{kTargetPid};
};

TEST_F(AppleEventTransport, TheTargetSeesTheEventAndItsReplyComesBack) {
  std::optional<AppleEvent> seen;
  const AppleEventReply reply = exchange(event(), [&](AppleEventEndpoint& e) {
    return e.serveOne([&](const AppleEvent& got) {
      seen = got;
      return AEDesc::Record{{kKeyErrorNumber, AEDesc::integer(0)}, {kKeyDirectObject, AEDesc::boolean(true)}};
    });
  });
  // Reading `seen` here does not race with the handler, because exchange returns only after the
  // serving thread is done.
  EXPECT_EQ(seen, event());
  EXPECT_EQ(reply.error, 0);
  ASSERT_NE(reply.parameter(kKeyDirectObject), nullptr);
  EXPECT_EQ(reply.parameter(kKeyDirectObject)->asBoolean(), true);
}

TEST_F(AppleEventTransport, FailuresGiveThePlatformsCodes) {
  const auto hangUp = [](AppleEventEndpoint& e) { return e.serveOne([](const AppleEvent&) { return std::nullopt; }); };
  const auto answerRaw = [](Bytes bytes) {
    return
        [bytes](AppleEventEndpoint& e) { return e.serveOneRaw([&](std::span<const std::uint8_t>) { return bytes; }); };
  };
  // The frame's length is 13: four type bytes, one kind byte, four length bytes and the four of
  // the integer. The descriptor decodes well, so only its not being a reply record can fail it.
  Bytes notAReply = {0, 0, 0, 13};
  const Bytes integer = encodeDescriptor(AEDesc::integer(1));
  notAReply.insert(notAReply.end(), integer.begin(), integer.end());

  // A target that closes without a byte is a lost connection, but one that promises 200 bytes and
  // sends three has corrupted its reply. The length 0xffffffff is beyond kMaxAppleEventBytes,
  // 8388608.
  const struct {
    const char* what;
    std::function<bool(AppleEventEndpoint&)> serve;
    int error;
  } cases[] = {
      {"hangs up", hangUp, kConnectionInvalid},
      {"garbage", answerRaw({0, 0, 0, 3, 1, 2, 3}), kAECorruptData},
      {"cut short", answerRaw({0, 0, 0, 200, 1, 2, 3}), kAECorruptData},
      {"too long", answerRaw({0xff, 0xff, 0xff, 0xff}), kAECorruptData},
      {"not a reply record", answerRaw(notAReply), kAECorruptData},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange(event(), c.serve).error, c.error) << c.what;
}

TEST_F(AppleEventTransport, ATargetThatDoesNotAnswerTimesOut) {
  std::promise<void> released;
  const auto start = std::chrono::steady_clock::now();
  auto served = std::async(std::launch::async, [&] {
    return endpoint.serveOne([&](const AppleEvent&) {
      // Holds the reply back until the sender's result and time are taken. get_future may be
      // called once per promise, which suffices as one connection is served.
      released.get_future().wait();
      return AEDesc::Record{};
    });
  });
  // Keep this an EXPECT: returning early would destroy `served`, whose destructor waits for a
  // handler that nobody has released.
  EXPECT_EQ(sendAppleEvent(event(), 0.05, desktop.automation()).error, kAETimeout);
  const auto took = std::chrono::steady_clock::now() - start;
  released.set_value();
  served.wait();
  // The lower bound shows that the 0.05 seconds were waited out, the upper one that the sender did
  // not wait for the handler.
  EXPECT_GE(took, std::chrono::milliseconds(50));
  EXPECT_LT(took, std::chrono::seconds(2));
}

TEST_F(AppleEventTransport, WithoutConsentOrEndpointNothingIsSent) {
  DesktopState state = desktop.state();
  state.automationConsent[kTargetBundle] = kAutomationNotPermitted;
  desktop.setState(state);
  EXPECT_EQ(sendAppleEvent(event(), 1, desktop.automation()).error, kAutomationNotPermitted);
  // A time-out of 0 only polls, which shows that the refused send left no connection queued on the
  // listening socket.
  EXPECT_FALSE(endpoint.serveOne([](const AppleEvent&) { return AEDesc::Record{}; }, 0));

  // Without an entry for the bundle the answer falls back to the application's own `automation`
  // value.
  state.automationConsent.erase(kTargetBundle);
  desktop.setState(state);
  EXPECT_EQ(sendAppleEvent(event(), 1, desktop.automation()).error, kAutomationNeedsConsent);
  EXPECT_EQ(desktop.automation().askPermissionToAutomate(kTargetPid), kAutomationNeedsConsent);
  // Exactly one request: the two sends before only looked up consent, and asking alone is
  // recorded.
  EXPECT_EQ(desktop.consentRequests(), std::vector<std::string>{kTargetBundle});

  state.automationConsent[kTargetBundle] = kAutomationAllowed;
  // The second process shares the bundle identifier and so its consent, but no endpoint serves its
  // pid; the send gets past consent and fails at the socket.
  state.applications.push_back({.application = {.pid = kTargetPid + 1, .bundleIdentifier = kTargetBundle}});
  desktop.setState(state);
  AppleEvent elsewhere = event();
  elsewhere.targetPid = kTargetPid + 1;
  EXPECT_EQ(sendAppleEvent(elsewhere, 1, desktop.automation()).error, kProcessNotFound);
}

TEST_F(AppleEventTransport, ASendWithoutWaitingReturnsOnceWritten) {
  std::optional<AppleEvent> seen;
  // kAENoReply, 0x1, shares a bit with kAEWaitReply, 0x3, so a sender testing for any common bit
  // would wait here and report the hang-up as kConnectionInvalid.
  const AppleEventReply reply = exchange(event(kAENoReply), [&](AppleEventEndpoint& e) {
    return e.serveOne([&](const AppleEvent& got) {
      seen = got;
      return std::nullopt;
    });
  });
  EXPECT_EQ(reply.error, 0);
  EXPECT_TRUE(reply.parameters.empty());
  EXPECT_EQ(seen, event(kAENoReply));
}

}  // namespace
}  // namespace kd::platform
