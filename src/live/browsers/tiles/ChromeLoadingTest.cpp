#include "live/browsers/tiles/ChromeLoading.h"

#include "live/browsers/testing/FakeChromeProcess.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kd {
namespace {

using platform::AEDesc;
using platform::FourCharCode;
using platform::fourCharCode;

class ChromeLoadingTest : public ::testing::Test {
 protected:
  // Registers the child's real pid under Chrome's identifier, which ties the consent entry to the
  // process being asked. Without a value no entry is made, which stands for a user who was never
  // asked.
  void setConsent(std::optional<int> consent) {
    platform::DesktopState state;
    state.applications.push_back({.application = {.pid = chrome.pid(), .bundleIdentifier = "com.google.Chrome"}});
    if (consent) state.automationConsent["com.google.Chrome"] = *consent;
    desktop.setState(state);
  }

  testing::FakeChromeProcess chrome;
  // Declared before the desktop, which is constructed with it; members are initialised in this
  // order.
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock};
};

// Consent is settled before anything is sent: a refusal costs no event.
TEST_F(ChromeLoadingTest, ConsentDecidesBeforeAnyEvent) {
  const struct {
    const char* what;
    std::optional<int> consent;
    bool prompt;
    ChromeActivity activity;
  } cases[] = {
      {"refused", platform::kAutomationNotPermitted, false, ChromeActivity::automation},
      {"never asked", std::nullopt, false, ChromeActivity::automation},
      {"asked, refused", platform::kAutomationNotPermitted, true, ChromeActivity::automation},
      {"another code", -10, false, ChromeActivity::unavailable},
      {"process gone", platform::kAutomationNoSuchProcess, true, ChromeActivity::unavailable},
  };
  // Runs on across the cases, as the desktop's list of requests does: after the five rows it is 0,
  // 0, 1, 1 and 2.
  std::size_t asked = 0;
  for (const auto& c : cases) {
    setConsent(c.consent);
    EXPECT_EQ(ChromeLoading::read(chrome.pid(), c.prompt, desktop.automation()), c.activity) << c.what;
    if (c.prompt) ++asked;
    EXPECT_EQ(desktop.consentRequests().size(), asked) << c.what;
    // Proving that nothing came means waiting the whole time, so the wait is short here instead of
    // the default ten seconds.
    EXPECT_EQ(chrome.nextEvent(std::chrono::milliseconds(50)), std::nullopt) << c.what;
  }
}

// Covers how a reply is read once consent is given. "errn 0 true" shows that error 0 does not hide
// the result, "errn -1719 true" that a real error outranks it, and "text" that a word is not
// accepted as a boolean.
TEST_F(ChromeLoadingTest, ChromesAnswerGivesTheActivity) {
  setConsent(platform::kAutomationAllowed);
  const struct {
    const char* answer;
    ChromeActivity activity;
  } cases[] = {
      {"true", ChromeActivity::loading},         {"false", ChromeActivity::idle},
      {"errn 0 true", ChromeActivity::loading},  {"errn -1719", ChromeActivity::idle},
      {"errn -1728", ChromeActivity::idle},      {"errn -1743", ChromeActivity::automation},
      {"errn -10", ChromeActivity::unavailable}, {"errn -1719 true", ChromeActivity::idle},
      {"nothing", ChromeActivity::unavailable},  {"text", ChromeActivity::unavailable},
  };
  for (const auto& c : cases) {
    // Written before the call because the child reads its script when the event arrives.
    chrome.answer(c.answer);
    EXPECT_EQ(ChromeLoading::read(chrome.pid(), false, desktop.automation()), c.activity) << c.answer;
    // Besides proving that an event was sent, this removes it from the output, so the next case
    // sees its own.
    EXPECT_TRUE(chrome.nextEvent()) << c.answer;
  }
}

TEST_F(ChromeLoadingTest, AsksForTheLoadingFlagOfTheFrontWindowsActiveTab) {
  setConsent(platform::kAutomationAllowed);
  chrome.answer("false");
  ChromeLoading::read(chrome.pid(), false, desktop.automation());
  const std::optional<platform::AppleEvent> event = chrome.nextEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->eventClass, fourCharCode("core"));
  EXPECT_EQ(event->eventID, fourCharCode("getd"));
  // Wait for reply is 3 and never interact is 0x10, together 0x13.
  EXPECT_EQ(event->sendMode, 0x13);
  EXPECT_EQ(event->targetPid, chrome.pid());
  ASSERT_EQ(event->parameters.size(), 1u);
  EXPECT_EQ(event->parameters[0].keyword, fourCharCode("----"));

  // Each level names its class, its container, its key form and its key, in that order.
  const struct {
    FourCharCode want, form;
    AEDesc key;
  } chain[] = {
      {fourCharCode("prop"), fourCharCode("prop"), AEDesc::typeCode(fourCharCode("ldng"))},
      {fourCharCode("prop"), fourCharCode("prop"), AEDesc::typeCode(fourCharCode("acTa"))},
      {fourCharCode("cwin"), fourCharCode("indx"), AEDesc::integer(1)},
  };
  // Walks from the flag outwards: the loop checks one specifier, then steps into its container.
  // After flag, tab and window, the container left over must be null, meaning the application
  // itself.
  const AEDesc* level = &event->parameters[0].desc;
  for (const auto& expected : chain) {
    // An ASSERT, since the next line dereferences the fields, which a descriptor of another type
    // might not have.
    ASSERT_EQ(level->type, platform::kTypeObjectSpecifier);
    const AEDesc::Record& fields = *level->fields();
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].keyword, fourCharCode("want"));
    EXPECT_EQ(fields[1].keyword, fourCharCode("from"));
    EXPECT_EQ(fields[2].keyword, fourCharCode("form"));
    EXPECT_EQ(fields[3].keyword, fourCharCode("seld"));
    EXPECT_EQ(fields[0].desc, AEDesc::typeCode(expected.want));
    EXPECT_EQ(fields[2].desc, AEDesc::enumeration(expected.form));
    EXPECT_EQ(fields[3].desc, expected.key);
    level = &fields[1].desc;
  }
  EXPECT_EQ(*level, AEDesc::null());
}

// The child sleeps for one second, well past the 0.35 second limit. Taking at least 340 ms shows
// that read did wait, with a little room for timer rounding, and staying under 900 ms shows that
// it did not sit out the sleep. The scripted "true" must not be reported either.
TEST_F(ChromeLoadingTest, ABusyChromeIsGivenUpAfterTheTimeOut) {
  setConsent(platform::kAutomationAllowed);
  chrome.answer("sleep true");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ChromeLoading::read(chrome.pid(), false, desktop.automation()), ChromeActivity::unavailable);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(340));
  EXPECT_LT(took, std::chrono::milliseconds(900));
}

}  // namespace
}  // namespace kd
