/*
 * Makes the request once in each trust state on a simulated desktop and checks the prompts counted
 * and the addresses opened.
 */
#include "live/ai/views/ThinkingPulseAccess.h"

#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(ThinkingPulseAccess, PromptsAndOpensThePrivacyListOnlyWhileUntrusted) {
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted);
    platform::ManualClock clock;
    platform::StandInDesktop desktop(clock);
    platform::DesktopState state;
    state.trusted = trusted;
    desktop.setState(state);
    ThinkingPulseAccess::request(desktop.trust(), desktop.workspace());
    // One prompt is expected even when already trusted, since the request asks before it knows the
    // answer.
    EXPECT_EQ(desktop.trustPrompts(), 1);
    EXPECT_EQ(desktop.openedURLs(),
              trusted ? std::vector<std::string>{}
                      : std::vector<std::string>{
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"});
  }
}

}  // namespace
}  // namespace kd
