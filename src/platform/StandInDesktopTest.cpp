#include "platform/StandInDesktop.h"
#include "platform/StandInDesktopFixture.h"

#include "json/JsonError.h"
#include "testing/LogCapture.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <functional>
#include <mutex>

namespace kd::platform {
namespace {

using testing::dockScene;
using testing::kDockPid;
using testing::StandInDesktopTest;

TEST_F(StandInDesktopTest, ReportsApplicationsActivationAndListChanges) {
  std::vector<std::int32_t> activated;
  int listChanges = 0;
  // Both subscriptions stand before the first scene is set, so the step from the empty desktop to
  // that scene is itself counted.
  Subscription a = desktop.runningApplications().onActivation([&](std::int32_t pid) { activated.push_back(pid); });
  Subscription l = desktop.runningApplications().onListChange([&] { ++listChanges; });

  DesktopState scene = dockScene();
  desktop.setState(scene);
  // The callbacks have only been posted so far; without this run of the loop they would not yet
  // have been delivered.
  QCoreApplication::processEvents();
  EXPECT_EQ(desktop.runningApplications().frontmost()->bundleIdentifier, "com.apple.Safari");
  EXPECT_EQ(firstApplication(desktop.runningApplications(), kDockBundleIdentifier)->pid, kDockPid);
  EXPECT_EQ(desktop.runningApplications().firstPid(kDockBundleIdentifier), kDockPid);
  EXPECT_EQ(desktop.runningApplications().firstPid("com.apple.Mail"), std::nullopt);

  // A new frontmost application is an activation and no list change: the count of 2 below has no
  // room for this step.
  scene.frontmost = kDockPid;
  desktop.setState(scene);
  scene.applications.at(1).application.terminated = true;
  desktop.setState(scene);
  QCoreApplication::processEvents();
  // The loop has already run, so the termination is counted before the subscription ends. Removing
  // the last application afterwards changes the list with nobody subscribed.
  l.reset();
  scene.applications.pop_back();
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_EQ(activated, (std::vector<std::int32_t>{200, kDockPid}));
  EXPECT_EQ(listChanges, 2);  // the first scene and the termination; none after the reset
}

TEST_F(StandInDesktopTest, FollowsTheInputStream) {
  DesktopState scene = dockScene();
  scene.secondsSinceKeyDown = 3;
  desktop.setState(scene);
  EXPECT_EQ(desktop.input().secondsSinceLastKeyDown(), 3);
  // The scene scripts a time for the key-down alone; a mouse that never moved reads as infinitely
  // long ago, not as 0.
  EXPECT_EQ(desktop.input().secondsSinceLastMouseMoved(), std::numeric_limits<double>::infinity());

  std::vector<InputEvent> tapped, monitored;
  Subscription tap = desktop.input().tapEvents([&](const InputEvent& e) { tapped.push_back(e); });
  Subscription monitor = desktop.input().monitorMouseDowns([&](const InputEvent& e) { monitored.push_back(e); });
  // A tap subscription can come back empty, as it does without trust at the end of this test; the
  // checks on `tapped` would mean nothing then.
  ASSERT_TRUE(tap);

  using Type = InputEvent::Type;
  const InputEvent commandTab{Type::keyDown, 48, kCommandModifier, {}};
  const InputEvent controlClick{Type::leftMouseDown, 0, kControlModifier, {40, 1040}};
  const InputEvent rightClick{Type::rightMouseDown, 0, 0, {40, 1040}};
  // The clock moves before the key-down, so a reading of 0 afterwards can only come from the
  // event. The later 0.25 shows that mouse events leave the key-down time alone.
  clock.advance(0.5);
  desktop.postEvent(commandTab);
  EXPECT_EQ(desktop.input().modifierFlags(), kCommandModifier);
  EXPECT_EQ(desktop.input().secondsSinceLastKeyDown(), 0);
  clock.advance(0.25);
  desktop.postEvent({Type::mouseMoved, 0, 0, {12, 34}});
  desktop.postEvent(controlClick);
  EXPECT_TRUE(desktop.input().leftButtonDown());
  // The click was posted at (40, 1040), yet the pointer still reads (12, 34): here the move sets
  // the position and the button event does not.
  EXPECT_EQ(desktop.input().pointer(), QPointF(12, 34));
  EXPECT_EQ(desktop.input().secondsSinceLastKeyDown(), 0.25);
  desktop.postEvent({Type::leftMouseUp, 0, 0, {}});
  EXPECT_FALSE(desktop.input().leftButtonDown());
  desktop.postEvent(rightClick);

  // Secure input keeps key events from the tap, not mouse events.
  scene = desktop.state();
  scene.secureInput = true;
  desktop.setState(scene);
  desktop.postEvent(commandTab);
  QCoreApplication::processEvents();
  // Six events were posted: Command-Tab, a move, the Control-click, the button's release, the
  // right click, and Command-Tab again under secure input. The last is withheld, which leaves
  // five; the monitor gets just the two mouse-downs among them.
  EXPECT_EQ(tapped.size(), 5u);
  EXPECT_EQ(tapped.front(), commandTab);
  EXPECT_EQ(monitored, (std::vector<InputEvent>{controlClick, rightClick}));

  desktop.setPointerSource([] { return QPointF(7, 8); });
  // Once a pointer source is set, its answer replaces the position taken from the posted moves.
  EXPECT_EQ(desktop.input().pointer(), QPointF(7, 8));

  scene.trusted = false;
  desktop.setState(scene);
  EXPECT_FALSE(desktop.input().tapEvents([](const InputEvent&) {}));
}

TEST_F(StandInDesktopTest, ListsWindowsAndTheDocksLevel) {
  desktop.setState(dockScene());
  const auto windows = desktop.windows().onScreenWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].ownerPid, kDockPid);
  EXPECT_EQ(windows[0].layer, desktop.windows().dockWindowLevel());
  EXPECT_EQ(desktop.windows().window(8)->bounds, QRectF(0, 0, 800, 600));
  EXPECT_FALSE(desktop.windows().window(9));
}

TEST_F(StandInDesktopTest, ReportsMotionPreferencesAndTheMajorVersion) {
  int changes = 0;
  Subscription s = desktop.motion().onChange([&] { ++changes; });
  DesktopState scene = dockScene();
  desktop.setState(scene);
  scene.reduceMotion = true;
  desktop.setState(scene);
  scene.lowPowerMode = true;
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_TRUE(desktop.motion().reduceMotion());
  EXPECT_TRUE(desktop.motion().lowPowerMode());
  // Three states are set and two changes counted, because a state that leaves both preferences as
  // they were calls nobody.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(desktop.version().majorVersion(), 26);
}

// The answer goes with the running process: a quit application is no such process.
TEST_F(StandInDesktopTest, AnswersTheAutomationQueryPerRunningApplication) {
  DesktopState scene = dockScene();
  scene.applications.at(1).automation = kAutomationAllowed;
  desktop.setState(scene);
  const std::int32_t safari = scene.applications.at(1).application.pid;
  EXPECT_EQ(desktop.automation().permissionToAutomate(safari), kAutomationAllowed);
  EXPECT_EQ(desktop.automation().permissionToAutomate(kDockPid), kAutomationNeedsConsent);
  EXPECT_EQ(desktop.automation().permissionToAutomate(4242), kAutomationNoSuchProcess);
  // The entry stays in the list and still says kAutomationAllowed; being terminated outweighs the
  // scripted answer.
  scene.applications.at(1).application.terminated = true;
  desktop.setState(scene);
  EXPECT_EQ(desktop.automation().permissionToAutomate(safari), kAutomationNoSuchProcess);
}

TEST_F(StandInDesktopTest, RecordsSystemAddressesAndOpensNothing) {
  Workspace& workspace = desktop.workspace();
  workspace.openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");
  workspace.openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
  EXPECT_EQ(
      desktop.openedURLs(),
      (std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation",
                                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));
}

TEST(SystemVersion, TakesTheLeadingNumberOfTheProductVersion) {
  // The number must run up to a dot or the end of the text: "15.7.1" gives 15, but "26a" gives 0.
  // Missing or empty text, a sign, and a number too large for an int, such as 99999999999, give 0
  // as well.
  const struct {
    std::optional<std::string_view> text;
    int major;
  } cases[] = {{"26.1", 26}, {"15", 15}, {"15.7.1", 15}, {std::nullopt, 0}, {"", 0},
               {"x26", 0},   {"26a", 0}, {"-3", 0},      {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(majorVersionOf(c.text), c.major) << c.text.value_or("(none)");
}

TEST(StandInDesktopFile, RefusesAMalformedFileAndKeepsTheLastGoodState) {
  kd::testing::TestFolder folder;
  ManualClock clock;
  // The function passed here supplies the product version; it returns none, so majorVersion is 0
  // below whatever the file says.
  StandInDesktop desktop(clock, [] { return std::nullopt; });
  kd::testing::LogCapture log;

  const std::string path = folder.write("desktop.json", QByteArray(testing::kDockScene.data()));
  EXPECT_TRUE(desktop.loadFile(path));
  EXPECT_TRUE(desktop.trust().isTrusted());
  EXPECT_EQ(desktop.version().majorVersion(), 0);

  // This is well-formed JSON whose one application lacks its bundleIdentifier. A single bad entry
  // refuses the whole file, so nothing of it may reach the state.
  folder.write("desktop.json", R"({"trusted": true, "applications": [{"pid": 5, "localizedName": "A"}]})");
  EXPECT_FALSE(desktop.loadFile(path));
  EXPECT_EQ(desktop.state(), dockScene());
  EXPECT_EQ(log.take(), QStringList{"kaleidrop.platform: Refused desktop.json: applications[0].bundleIdentifier: "
                                    "missing; the last good state stays"});

  // No file: no Dock runs and nothing is trusted.
  QFile::remove(QString::fromStdString(path));
  // A missing file counts as a successful load of an empty desktop, so unlike a refusal it
  // replaces the last good state.
  EXPECT_TRUE(desktop.loadFile(path));
  EXPECT_FALSE(desktop.trust().isTrusted());
  EXPECT_FALSE(firstApplication(desktop.runningApplications(), kDockBundleIdentifier));
}

// Only no file at all is an empty desktop: whatever stands at the name and cannot be
// read is refused like a malformed file.
TEST(StandInDesktopFile, RefusesWhatCannotBeReadAndKeepsTheLastGoodState) {
  const auto link = [](const std::string& target, const std::string& at) {
    EXPECT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(at)));
  };
  const struct {
    const char* name;
    // Puts something unreadable at `path`, where the good file has just been removed.
    std::function<void(const kd::testing::TestFolder&, const std::string& path)> plant;
  } cases[] = {
      {"a link to itself", [&](const auto&, const std::string& path) { link(path, path); }},
      {"two links to each other",
       [&](const auto& folder, const std::string& path) {
         // The first link points at a name that does not exist yet; a symbolic link can be made
         // all the same, and the second closes the loop.
         link(folder.file("other.json"), path);
         link(path, folder.file("other.json"));
       }},
      {"a link to nothing", [&](const auto& folder, const std::string& path) { link(folder.file("gone.json"), path); }},
      {"a folder",
       [](const auto&, const std::string& path) { EXPECT_TRUE(QDir().mkpath(QString::fromStdString(path))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new folder and desktop, so neither a planted link nor a kept state
    // reaches the next one.
    kd::testing::TestFolder folder;
    ManualClock clock;
    StandInDesktop desktop(clock, [] { return std::nullopt; });
    kd::testing::LogCapture log;
    const std::string path = folder.write("desktop.json", QByteArray(testing::kDockScene.data()));
    ASSERT_TRUE(desktop.loadFile(path));
    // The good file has to go first: neither QFile::link nor mkpath replaces a file that already
    // stands at the name.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));

    c.plant(folder, path);
    // A check that follows links would take the link to nothing for an absent file, and loading
    // would then succeed with an empty desktop. The expected refusal keeps the two apart.
    EXPECT_FALSE(desktop.loadFile(path));
    EXPECT_EQ(desktop.state(), dockScene());
    // This message carries the path as given to loadFile, while the one for a malformed file above
    // says just desktop.json.
    EXPECT_EQ(log.take(), QStringList{QString::fromStdString(
                              "kaleidrop.platform: Refused " + path +
                              ": not a readable regular file of at most 16 MB; the last good state stays")});
  }
}

TEST(StandInDesktopFile, ReadsTheFileWhenItChanges) {
  kd::testing::TestFolder folder;
  ManualClock clock;
  StandInDesktop desktop(clock, [] { return std::nullopt; });
  // The watch starts before any desktop.json is written, so the first load must come from noticing
  // the file appear.
  desktop.watchFolder(folder.file("kaleidrop-system"));
  EXPECT_FALSE(desktop.trust().isTrusted());

  folder.write("kaleidrop-system/desktop.json", QByteArray(testing::kDockScene.data()));
  // qWaitFor runs the event loop while it waits and returns as soon as the condition holds; the 5
  // seconds are spent in full only on failure.
  EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.trust().isTrusted(); }, 5000));
  // A second write shows that the watch goes on after the first load.
  folder.write("kaleidrop-system/desktop.json", R"({"trusted": true, "reduceMotion": true})");
  EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.motion().reduceMotion(); }, 5000));
}

}  // namespace
}  // namespace kd::platform
