/*
 * Feeds JSON text to parseDesktopState and checks either the fields that come out or the JsonError
 * that stops it. The accepted texts cover the Dock scene and the consent codes; the refused ones
 * cover a table of single faults and a tree nested too deep. Faults in the table are judged by the
 * error's path and not its message, so wording may change while key paths must stay as they are.
 * The tests share no parsed state and may run in any order.
 */
#include "platform/DesktopState.h"

#include "json/JsonError.h"
#include "platform/DockSceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace kd::platform {
namespace {

TEST(DesktopState, ReadsTheDockSceneWithItsTypes) {
  const DesktopState s = parseDesktopState(testing::kDockScene);
  EXPECT_TRUE(s.trusted);
  EXPECT_EQ(s.frontmost, 200);
  // An ASSERT and not an EXPECT, because the lines below index both applications and must not run
  // when the count is wrong.
  ASSERT_EQ(s.applications.size(), 2u);
  EXPECT_EQ(s.applications[0].application.activationPolicy, ActivationPolicy::accessory);
  EXPECT_EQ(s.applications[1].application.bundlePath, "/Applications/Safari.app");
  EXPECT_FALSE(s.applications[1].element.has_value());
  // The path runs from the Dock's application element to its only list, then to the list's first
  // tile.
  const AXNode& safari = s.applications[0].element->children.at(0).children.at(0);
  // The file writes a frame as origin and size, so [[10, 1008], [64, 64]] becomes the rectangle at
  // (10, 1008), 64 wide and 64 high.
  EXPECT_EQ(*safari.find("AXFrame"), AXValue(QRectF(10, 1008, 64, 64)));
  EXPECT_EQ(*safari.find("AXURL"), AXValue(QUrl("file:///Applications/Safari.app/")));
  // Mail's label is null in the file, which must give an attribute that is present with an empty
  // value; were it left out, find would return null here.
  EXPECT_EQ(*s.applications[0].element->children.at(0).children.at(1).find("AXStatusLabel"), AXValue());
  EXPECT_EQ(s.windows.at(1).onScreen, false);
  EXPECT_EQ(s.dockLevel, 20);
}

// Each broken file names the key at fault.
TEST(DesktopState, RefusesMalformedFilesNamingTheKey) {
  // The closing brace is left off so that each case can add its own keys before closing the
  // object. The case that adds "pid": -4 therefore holds that key twice.
  const std::string app = R"({"pid": 1, "bundleIdentifier": "a", "localizedName": "A")";
  const struct {
    std::string text;
    // Keys are joined by dots and list indices stand in brackets, as in
    // applications[0].element.AXFrame[1] for the size half of a frame. An empty path means the
    // document itself.
    std::string path;
  } cases[] = {
      {"[]", ""},
      {"{\"trusted\": 1}", "trusted"},
      {"{\"applications\": [{\"pid\": 1, \"localizedName\": \"A\"}]}", "applications[0].bundleIdentifier"},
      {"{\"applications\": [" + app + ", \"pid\": -4}]}", "applications[0].pid"},
      {"{\"applications\": [" + app + ", \"activationPolicy\": \"background\"}]}", "applications[0].activationPolicy"},
      {"{\"applications\": [" + app + "}, " + app + "}]}", "applications[1]"},
      {"{\"applications\": [" + app + "}], \"frontmost\": 2}", "frontmost"},
      {"{\"applications\": [" + app + ", \"element\": {\"AXFrame\": [[0, 0], [1e300, 5]]}}]}",
       "applications[0].element.AXFrame[1]"},
      {"{\"applications\": [" + app + ", \"element\": {\"AXFrame\": [[0, 0], [-1, 5]]}}]}",
       "applications[0].element.AXFrame[1]"},
      {"{\"applications\": [" + app + ", \"element\": {\"AXChildren\": [{\"AXTitle\": 3}]}}]}",
       "applications[0].element.AXChildren[0].AXTitle"},
      {"{\"applications\": [" + app + ", \"element\": {\"AXSelectedChildren\": [0]}}]}",
       "applications[0].element.AXSelectedChildren"},
      {"{\"applications\": [" + app + ", \"element\": {\"AXMainWindow\": 1, \"AXChildren\": [{}]}}]}",
       "applications[0].element.AXMainWindow"},
      {"{\"applications\": [" + app + ", \"element\": {\"failure\": -1}}]}", "applications[0].element.failure"},
      {"{\"applications\": [" + app + ", \"element\": {\"latency\": 1e9}}]}", "applications[0].element.latency"},
      {"{\"windows\": [{\"number\": 1, \"ownerPID\": 1, \"layer\": 0}]}", "windows[0].bounds"},
      {"{\"windows\": [{\"number\": 1, \"ownerPID\": 1, \"layer\": 0, \"bounds\": [[0, 0], [1, 1]], \"alpha\": 2}]}",
       "windows[0].alpha"},
      {"{\"pointer\": [1]}", "pointer"},
      {"{\"applications\": [" + app + ", \"automation\": \"allowed\"}]}", "applications[0].automation"},
      {"{\"applications\": [" + app + ", \"automation\": 1e12}]}", "applications[0].automation"},
      {"{\"automationConsent\": {\"com.google.Chrome\": true}}", "automationConsent.com.google.Chrome"},
      {"{\"automationConsent\": [0]}", "automationConsent"},
  };
  for (const auto& c : cases) {
    try {
      parseDesktopState(c.text);
      // Records the failure without leaving the loop, so one run reports every text that was
      // wrongly accepted.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.path(), c.path) << c.text << " → " << e.what();
    }
  }
}

// An application never asked about Apple events would need the user's consent.
TEST(DesktopState, ReadsEachApplicationsAutomationAnswer) {
  // Application c is refused by its own code, -1743, yet allowed by automationConsent. Both values
  // must come through as written: parsing keeps them apart and does not fold one into the other.
  const DesktopState s = parseDesktopState(R"({"applications": [
      {"pid": 1, "bundleIdentifier": "a", "localizedName": "A"},
      {"pid": 2, "bundleIdentifier": "b", "localizedName": "B", "automation": 0},
      {"pid": 3, "bundleIdentifier": "c", "localizedName": "C", "automation": -1743}],
      "automationConsent": {"c": 0}})");
  ASSERT_EQ(s.applications.size(), 3u);
  EXPECT_EQ(s.automationConsent, (std::map<std::string, int, std::less<>>{{"c", kAutomationAllowed}}));
  EXPECT_EQ(s.applications[0].automation, kAutomationNeedsConsent);
  EXPECT_EQ(s.applications[1].automation, kAutomationAllowed);
  EXPECT_EQ(s.applications[2].automation, kAutomationNotPermitted);
}

// The text is well formed, so only its depth can be at fault. Each of the 40 rounds opens an
// object and a list, giving 80 levels, besides the three around them and the empty object inside.
TEST(DesktopState, RefusesTreesDeepEnoughToExhaustTheStack) {
  std::string deep =
      "{\"applications\": [{\"pid\": 1, \"bundleIdentifier\": \"a\", \"localizedName\": \"A\", \"element\": ";
  for (int i = 0; i < 40; ++i) deep += "{\"AXChildren\": [";
  deep += "{}";
  for (int i = 0; i < 40; ++i) deep += "]}";
  deep += "}]}";
  EXPECT_THROW(parseDesktopState(deep), JsonError);
}

}  // namespace
}  // namespace kd::platform
