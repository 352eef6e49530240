/*
 * Checks the client names, the window probe and the tree walk against a StandInDesktop whose
 * applications are described in JSON. window() and appWithWindows() assemble that JSON as text, a
 * test loads it with setState(), and the functions then read it through desktop.accessibility().
 * Besides the answers, the tests check which attributes were written and how often some were read,
 * so extra requests to an application also fail them.
 */
#include "live/ai/activity/ResponseControl.h"

#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <string>

namespace kd {
namespace {

using platform::AXError;

// Must equal the "pid" written into the JSON by appWithWindows().
constexpr std::int32_t kPid = 7;
// Searched for as plain text, so its spelling and spacing must match the JSON. window() uses this
// same constant for that reason.
constexpr std::string_view kWindowRole = R"("AXRole": "AXWindow")";

// A desktop whose one application shows `windows` (a JSON array of elements) and lists
// each window (role "AXWindow") in "AXWindows"; `application` adds keys to the
// application's element.
platform::DesktopState appWithWindows(const std::string& windows, const std::string& application = "",
                                      bool trusted = true) {
  std::string places;
  int count = 0;
  // Counts the windows to write their places, the index paths from the application's element: two
  // windows give "[0],[1]". A nested element with this role would be counted too and shift the
  // list, so only top-level elements may have it.
  for (std::size_t at = windows.find(kWindowRole); at != std::string::npos; at = windows.find(kWindowRole, at + 1)) {
    places += (count ? ",[" : "[") + std::to_string(count) + "]";
    ++count;
  }
  // `application` is pasted in just before "AXWindows", so when not empty it must end with a
  // comma, as in "latency": 0.13 followed by ", ".
  return platform::parseDesktopState(R"({"trusted": )" + std::string(trusted ? "true" : "false") +
                                     R"(, "applications": [{"pid": 7, "bundleIdentifier": "b", "localizedName": "B",
      "element": {)" + application + R"("AXWindows": [)" +
                                     places + R"(], "AXChildren": )" + windows + "}}]}");
}

std::string window(const std::string& children, const std::string& extra = "") {
  // `extra` also needs a trailing comma, because "AXChildren" follows it.
  return "{" + std::string(kWindowRole) + ", " + extra + R"("AXChildren": [)" + children + "]}";
}

TEST(ResponseControl, WalksTheWindowsForTheStopControl) {
  // In capitals because a button's label is compared without regard to case; the lower-case
  // streaming group among the cases shows that group labels are not.
  const std::string stopResponse = R"({"AXRole": "AXButton", "AXDescription": "STOP RESPONSE"})";
  // Used twice: directly under a window it must not count, while below a button it must, even with
  // an element without a role in between.
  const std::string runningGroup = R"({"AXRole": "AXGroup", "AXDescription": "Running"})";
  // Two cases guard paths that are easy to break. The refused combined read turns combined
  // requests off for the window and the button, so the answer depends on reading attributes one by
  // one. In the cycle, the group links to its window and the group's child links back to the
  // group, so the walk ends only if examined elements are skipped.
  const struct {
    const char* name;
    ResponseControl control;
    std::string windows;
    bool working;
  } cases[] = {
      {"Claude's stop button in capitals", ResponseControl::claude, "[" + window(stopResponse) + "]", true},
      {"the streaming group in lower case", ResponseControl::claude,
       "[" + window(R"({"AXRole": "AXGroup", "AXTitle": "currently streaming message"})") + "]", false},
      {"the streaming group", ResponseControl::claude,
       "[" + window(R"({"AXRole": "AXGroup", "AXTitle": "Currently streaming message"})") + "]", true},
      {"Running right under a window", ResponseControl::claude, "[" + window(runningGroup) + "]", false},
      {"Running below a button", ResponseControl::claude,
       "[" + window(R"({"AXRole": "AXButton", "AXChildren": [{"AXChildren": [)" + runningGroup + "]}]}") + "]", true},
      {"Cursor's streaming group", ResponseControl::cursor,
       "[" + window(R"({"AXRole": "AXGroup", "AXDescription": "Currently streaming message"})") + "]", false},
      {"Cursor's stop button", ResponseControl::cursor,
       "[" + window(R"({"AXRole": "AXButton", "AXTitle": "Stop generation"})") + "]", true},
      {"Claude's title on Cursor", ResponseControl::cursor,
       "[" + window(R"({"AXRole": "AXButton", "AXTitle": "Stop response"})") + "]", false},
      {"a later window", ResponseControl::claude,
       "[" + window(R"({"AXRole": "AXButton", "AXTitle": "Send"})") + "," + window(stopResponse) + "]", true},
      {"a refused combined read", ResponseControl::claude,
       "[" +
           window(R"({"AXRole": "AXButton", "combinedReads": false, "AXTitle": "Stop response"})",
                  R"("combinedReads": false, )") +
           "]",
       true},
      {"a cycle", ResponseControl::claude,
       "[" + window(R"({"AXRole": "AXGroup", "links": [[0]], "AXChildren": [{"links": [[0, 0]]}]})") + "]", false},
      {"no windows", ResponseControl::claude, "[]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ManualClock clock;
    platform::StandInDesktop desktop(clock);
    desktop.setState(appWithWindows(c.windows));
    EXPECT_EQ(windowAccess(desktop.accessibility(), kPid), AXError::success);
    EXPECT_EQ(working(c.control, desktop.accessibility(), kPid), c.working);
    // Exactly one write, to the application's own element: windowAccess() must change nothing, and
    // working() must ask for the full tree even when there are no windows.
    EXPECT_EQ(desktop.attributeWrites(),
              (std::vector<platform::StandInDesktop::AXWrite>{{{kPid, 0}, "AXManualAccessibility", true}}));
  }
}

TEST(ResponseControl, ExaminesAnElementReachedTwiceOnce) {
  platform::ManualClock clock;
  platform::StandInDesktop desktop(clock);
  // The window lists its button twice and the group links to it again.
  desktop.setState(
      appWithWindows("[" +
                     window(R"({"AXRole": "AXButton", "AXTitle": "Send"}, {"AXRole": "AXGroup", "links": [[0, 0]]})",
                            R"("links": [[0, 0]], )") +
                     "]"));
  // "Send" is no stop title, so the walk cannot end early and has to go through the whole tree.
  EXPECT_FALSE(working(ResponseControl::cursor, desktop.accessibility(), kPid));
  EXPECT_EQ(desktop.readCount("AXRole"), 3);  // the window, the button, the group
  // Only the button's title is read, since a group's labels do not matter for Cursor.
  EXPECT_EQ(desktop.readCount("AXTitle"), 1);
}

TEST(ResponseControl, AccessFailsWhenUntrustedOrTooSlow) {
  platform::ManualClock clock;
  platform::StandInDesktop desktop(clock);
  const std::string stop = "[" + window(R"({"AXRole": "AXButton", "AXTitle": "Stop response"})") + "]";
  // The tree does contain Claude's stop button, so false from working() below comes from the
  // failed reads. Only windowAccess() tells the cause.
  desktop.setState(appWithWindows(stop, "", false));
  EXPECT_EQ(windowAccess(desktop.accessibility(), kPid), AXError::apiDisabled);
  EXPECT_FALSE(working(ResponseControl::claude, desktop.accessibility(), kPid));

  // Answers taking 0.13 s come within the window check's 0.15 s, not the walk's 0.12 s.
  desktop.setState(appWithWindows(stop, R"("latency": 0.13, )"));
  EXPECT_EQ(windowAccess(desktop.accessibility(), kPid), AXError::success);
  EXPECT_FALSE(working(ResponseControl::claude, desktop.accessibility(), kPid));
  // No application has this pid, which gives a different code from missing trust.
  EXPECT_EQ(windowAccess(desktop.accessibility(), 4242), AXError::invalidElement);
}

TEST(ResponseControl, NamesEachClient) {
  for (const auto& [control, title, key, name] :
       {std::tuple{ResponseControl::claude, "Stop response", "claudeThinkingPulse", "Claude"},
        std::tuple{ResponseControl::cursor, "Stop generation", "cursorThinkingPulse", "Cursor"}}) {
    EXPECT_EQ(rawValue(control), title);
    EXPECT_EQ(responseControl(title), control);
    EXPECT_EQ(preference(control).name, key);
    EXPECT_EQ(clientName(control), name);
  }
  // The lookup by title respects case, unlike the search for the button.
  EXPECT_EQ(responseControl("stop response"), std::nullopt);
}

}  // namespace
}  // namespace kd
