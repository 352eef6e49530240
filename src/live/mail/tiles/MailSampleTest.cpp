#include "live/mail/tiles/MailSample.h"

#include "platform/StandInDesktop.h"
#include "platform/SystemPlaces.h"

#include <gtest/gtest.h>

#include <string>

namespace kd {
namespace {

// The defaults describe Mail in front with a compose window focused and its viewer checking for
// mail, so a case names only what differs.
struct Scene {
  int focusedWindow = 0;  // 0 the compose window, 1 the viewer
  int frontmost = 300;    // Mail, or 200 another application
  std::string bundlePath = "/System/Applications/Mail.app";
  std::string status = "Checking for Mail…";
  // A raw JSON member, spliced into the text area as it stands; an empty string leaves the
  // attribute out altogether.
  std::string caret = R"("AXSelectedTextRange": [5, 0])";
  bool trusted = true;
  bool mailRuns = true;
};

// Bracketed numbers are child index paths from the application element: [0, 1] is the second child
// of the first window, the text area that holds the caret. The viewer has two children with the
// identifier "_NS:10"; the text field comes first and always says "Checking for Mail", so a lookup
// that ignored the role would report checking for every status.
std::string json(const Scene& s, const std::string& root) {
  // Starts with a comma because it is appended after Safari's entry, or dropped whole when Mail
  // does not run.
  const std::string mail =
      R"(, {"pid": 300, "bundleIdentifier": "com.apple.mail", "localizedName": "Mail", "bundlePath": ")" + root +
      s.bundlePath + R"(", "element": {"AXRole": "AXApplication", "AXFocusedWindow": [)" +
      std::to_string(s.focusedWindow) + R"(], "AXFocusedUIElement": [0, 1], "AXWindows": [[0], [1]],
        "AXChildren": [
          {"AXRole": "AXWindow", "AXIdentifier": "Mail.compose", "AXChildren": [
            {"AXIdentifier": "Mail.subjectField", "AXRole": "AXTextField"},
            {"AXRole": "AXTextArea")" +
      (s.caret.empty() ? "" : ", " + s.caret) + R"(}]},
          {"AXRole": "AXWindow", "AXIdentifier": "Mail.messageViewer.window.1", "AXChildren": [
            {"AXIdentifier": "Main Window", "AXChildren": [
              {"AXIdentifier": "_NS:10", "AXRole": "AXTextField", "AXValue": "Checking for Mail"},
              {"AXIdentifier": "_NS:10", "AXRole": "AXStaticText", "AXValue": ")" +
      s.status + R"("}]}]}]}})";
  return std::string(R"({"trusted": )") + (s.trusted ? "true" : "false") + R"(, "keyDownCount": 42, "frontmost": )" +
         std::to_string(s.frontmost) +
         R"(, "applications": [{"pid": 200, "bundleIdentifier": "com.apple.Safari", "localizedName": "Safari"})" +
         (s.mailRuns ? mail : "") + "]}";
}

class MailSampleTest : public ::testing::Test {
 protected:
  // Replaces the whole desktop state first, including the key count of 42, so no case sees what an
  // earlier one left.
  MailSample read(const Scene& scene) {
    desktop.setState(platform::parseDesktopState(json(scene, places.root)));
    return MailSample::read({desktop.accessibility(), desktop.runningApplications(), desktop.input(), places});
  }

  platform::SystemPlaces places = platform::SystemPlaces::inside("/tmp/kaleidrop-mail-root");
  // Declared before `desktop`, which is constructed with it; members are initialized in order of
  // declaration.
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
};

TEST_F(MailSampleTest, ComposeCaretKeysAndChecking) {
  struct Case {
    const char* name;
    Scene scene;
    MailSample expected;
  };
  const auto scene = [](auto change) {
    Scene s;
    change(s);
    return s;
  };
  // Expected values are open, caret, keys and fetching, in that order. The first case also has a
  // viewer that says it is checking, yet expects false, because an open compose window comes
  // first. The last three expect the empty sample.
  const Case cases[] = {
      {"composing in front", Scene{}, {true, 5, 42u, false}},
      {"composing, no selection range", scene([](Scene& s) { s.caret = ""; }), {true, std::nullopt, 42u, false}},
      {"a range of another kind",
       scene([](Scene& s) { s.caret = R"("AXSelectedTextRange": "5")"; }),
       {true, std::nullopt, 42u, false}},
      {"composing while another app is active", scene([](Scene& s) { s.frontmost = 200; }), {true, {}, {}, false}},
      {"viewer in front, checking", scene([](Scene& s) { s.focusedWindow = 1; }), {false, {}, {}, true}},
      {"checking with a full stop",
       scene([](Scene& s) { s.focusedWindow = 1, s.status = "Checking for Mail."; }),
       {false, {}, {}, true}},
      {"checking with spaces",
       scene([](Scene& s) { s.focusedWindow = 1, s.status = " Checking for Mail  "; }),
       {false, {}, {}, true}},
      {"more words",
       scene([](Scene& s) { s.focusedWindow = 1, s.status = "Checking for Mail accounts"; }),
       {false, {}, {}, false}},
      {"another status",
       scene([](Scene& s) { s.focusedWindow = 1, s.status = "Updated Just Now"; }),
       {false, {}, {}, false}},
      {"a copy of Mail elsewhere", scene([](Scene& s) { s.bundlePath = "/Applications/Mail.app"; }), {}},
      {"Mail not running", scene([](Scene& s) { s.mailRuns = false, s.frontmost = 200; }), {}},
      {"not trusted", scene([](Scene& s) { s.trusted = false; }), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.scene), c.expected) << c.name;
}

TEST_F(MailSampleTest, KeysFollowTheSessionCounter) {
  EXPECT_EQ(read(Scene{}).keys, 42u);
  for (int i = 0; i < 3; ++i) desktop.postEvent({platform::InputEvent::Type::keyDown});
  desktop.postEvent({platform::InputEvent::Type::keyUp});
  // Calls MailSample::read directly because the fixture's read would load the scene again and set
  // the counter back to 42. Three key-downs make 45; the key-up adds nothing.
  EXPECT_EQ(MailSample::read({desktop.accessibility(), desktop.runningApplications(), desktop.input(), places}).keys,
            45u);
}

// While composing, the viewer's windows are not searched for the checking status.
TEST_F(MailSampleTest, ViewerUnreadWhileComposing) {
  // The counts are cleared so that the checks below see just the reads made by this test.
  desktop.resetReadCounts();
  read(Scene{});
  EXPECT_EQ(desktop.readCount("AXWindows"), 0u);
  // With the viewer focused the window list is read once, which also shows that the zero above is
  // not just a counter that never moves.
  read(Scene{.focusedWindow = 1});
  EXPECT_EQ(desktop.readCount("AXWindows"), 1u);
}

}  // namespace
}  // namespace kd
