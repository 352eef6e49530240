#include "platform/StandInDesktop.h"

#include "json/JsonError.h"
#include "platform/DockSceneFixture.h"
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

constexpr std::int32_t kDockPid = 100;

DesktopState dockScene() { return parseDesktopState(testing::kDockScene); }

AXNode& dockList(DesktopState& s) { return s.applications.at(0).element->children.at(0); }

// The Dock's elements, found by reading the tree as a client does.
struct DockElements {
  AXElement application, list, safari, mail;
};

DockElements readDock(StandInDesktop& desktop, std::int32_t pid = kDockPid) {
  DockElements d;
  d.application = desktop.applicationElement(pid);
  const AXRead lists = desktop.copyAttribute(d.application, "AXChildren");
  EXPECT_TRUE(lists.as<std::vector<AXElement>>());
  if (!lists.as<std::vector<AXElement>>()) return d;
  d.list = lists.as<std::vector<AXElement>>()->at(0);
  const auto tiles = *desktop.copyAttribute(d.list, "AXChildren").as<std::vector<AXElement>>();
  d.safari = tiles.at(0);
  d.mail = tiles.at(1);
  return d;
}

class StandInDesktopTest : public ::testing::Test {
 protected:
  ManualClock clock;
  StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
};

TEST_F(StandInDesktopTest, ReadsFailWithThePlatformsCodes) {
  DesktopState scene = dockScene();
  AXNode& safari = dockList(scene).children.at(0);
  safari.failure = AXError::cannotComplete;
  desktop.setState(scene);
  const DockElements d = readDock(desktop);

  const struct {
    const char* name;
    AXElement element;
    std::string_view attribute;
    AXError error;
  } cases[] = {
      {"a tile that cannot answer", d.safari, "AXTitle", AXError::cannotComplete},
      {"an attribute the element lacks", d.mail, "AXOrientation", AXError::attributeUnsupported},
      {"an attribute without a value", d.mail, "AXStatusLabel", AXError::noValue},
      {"the application element has no parent", d.application, "AXParent", AXError::noValue},
      {"an element the tree never had", AXElement{kDockPid, 999}, "AXRole", AXError::invalidElement},
      {"an application that does not run", AXElement{4242, 0}, "AXChildren", AXError::invalidElement},
      {"an application without a tree", AXElement{200, 0}, "AXChildren", AXError::cannotComplete},
      {"a list read", d.mail, "AXTitle", AXError::success},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop.copyAttribute(c.element, c.attribute).error, c.error) << c.name;

  scene.trusted = false;
  desktop.setState(scene);
  EXPECT_EQ(desktop.copyAttribute(d.mail, "AXTitle").error, AXError::apiDisabled);
  EXPECT_EQ(desktop.copyAttributes(d.mail, std::array<std::string_view, 1>{"AXTitle"}).error, AXError::apiDisabled);
  EXPECT_EQ(desktop.elementAtPosition(d.application, {100, 1040}).error, AXError::apiDisabled);
}

TEST_F(StandInDesktopTest, AnswersSingleThreeAtOnceAndRangedReads) {
  DesktopState scene = dockScene();
  dockList(scene).children.at(1).set("AXTitle", 42.0);  // a wrong-typed value
  desktop.setState(scene);
  const DockElements d = readDock(desktop);

  EXPECT_EQ(*desktop.copyAttribute(d.safari, "AXURL").as<QUrl>(), QUrl("file:///Applications/Safari.app/"));
  EXPECT_EQ(*desktop.copyAttribute(d.list, "AXOrientation").as<std::string>(), "AXHorizontalOrientation");
  EXPECT_EQ(*desktop.copyAttribute(d.safari, "AXParent").as<AXElement>(), d.list);
  EXPECT_EQ(*desktop.copyAttribute(d.list, "AXSelectedChildren").as<std::vector<AXElement>>(),
            std::vector<AXElement>{d.safari});
  const AXRead wrongType = desktop.copyAttribute(d.mail, "AXTitle");
  EXPECT_TRUE(wrongType.ok());
  EXPECT_EQ(wrongType.as<std::string>(), nullptr);

  const std::string_view names[] = {"AXRole", "AXFrame", "AXStatusLabel"};
  const AXMultiRead three = desktop.copyAttributes(d.mail, names);
  ASSERT_EQ(three.error, AXError::success);
  ASSERT_EQ(three.values.size(), 3u);
  EXPECT_EQ(*three.values[0].as<std::string>(), "AXDockItem");
  EXPECT_EQ(*three.values[1].as<QRectF>(), QRectF(80, 1008, 64, 64));
  EXPECT_EQ(three.values[2].error, AXError::noValue);

  EXPECT_EQ(*desktop.copyAttributeValues(d.list, "AXChildren", 1, 5).as<std::vector<AXElement>>(),
            std::vector<AXElement>{d.mail});
  EXPECT_TRUE(desktop.copyAttributeValues(d.list, "AXChildren", 7, 5).as<std::vector<AXElement>>()->empty());
  EXPECT_EQ(desktop.copyAttributeValues(d.list, "AXTitle", 0, 5).error, AXError::attributeUnsupported);
  EXPECT_EQ(desktop.copyAttributeValues(d.safari, "AXTitle", 0, 5).error, AXError::illegalArgument);
}

// One buffer read over and over, as the overlay clock does, through values of every
// type and through failures, must answer as a fresh read does.
TEST_F(StandInDesktopTest, AReusedReadAnswersAsAFreshOne) {
  desktop.setState(dockScene());
  const DockElements d = readDock(desktop);
  const struct {
    AXElement element;
    std::string_view attribute;
  } reads[] = {
      {d.list, "AXChildren"},    {d.list, "AXOrientation"}, {d.safari, "AXStatusLabel"},
      {d.mail, "AXStatusLabel"}, {d.safari, "AXChildren"},  {d.list, "AXSelectedChildren"},
      {d.safari, "AXFrame"},     {d.safari, "AXParent"},    {d.list, "AXChildren"},
      {d.mail, "AXOrientation"}, {d.mail, "AXTitle"},       {AXElement{kDockPid, 999}, "AXTitle"},
  };
  AXRead reused;
  for (const auto& r : reads) {
    desktop.readAttribute(r.element, r.attribute, reused);
    const AXRead fresh = desktop.copyAttribute(r.element, r.attribute);
    EXPECT_EQ(reused.error, fresh.error) << r.attribute;
    if (fresh.ok()) {
      EXPECT_EQ(reused.value, fresh.value) << r.attribute;
    }
  }
}

TEST_F(StandInDesktopTest, FindsTheDeepestElementAtAPoint) {
  desktop.setState(dockScene());
  const DockElements d = readDock(desktop);
  const struct {
    QPointF point;
    std::optional<AXElement> element;
  } cases[] = {
      {{40, 1040}, d.safari},
      {{143.5, 1071.5}, d.mail},
      {{77, 1040}, d.list},
      {{500, 1040}, std::nullopt},
  };
  for (const auto& c : cases) {
    const AXRead hit = desktop.elementAtPosition(d.application, c.point);
    if (c.element) {
      ASSERT_TRUE(hit.as<AXElement>()) << c.point.x();
      EXPECT_EQ(*hit.as<AXElement>(), *c.element) << c.point.x();
    } else {
      EXPECT_EQ(hit.error, AXError::noValue);
    }
  }
  EXPECT_EQ(desktop.positionQueries(), 4u);
}

TEST_F(StandInDesktopTest, ElementsSurviveChangesButNotARestart) {
  DesktopState scene = dockScene();
  desktop.setState(scene);
  const DockElements before = readDock(desktop);

  // The same Dock moves its tile: the element read before reads the new frame.
  dockList(scene).children.at(0).set("AXFrame", QRectF(10, 900, 64, 64));
  desktop.setState(scene);
  EXPECT_EQ(*desktop.copyAttribute(before.safari, "AXFrame").as<QRectF>(), QRectF(10, 900, 64, 64));

  // The Dock restarts with a new pid: every old element is gone.
  scene.applications.at(0).application.pid = 101;
  desktop.setState(scene);
  for (const AXElement& e : {before.application, before.list, before.safari}) {
    EXPECT_EQ(desktop.copyAttribute(e, "AXRole").error, AXError::invalidElement);
  }
  const DockElements after = readDock(desktop, 101);
  EXPECT_NE(after.safari, before.safari);
  EXPECT_EQ(*desktop.copyAttribute(after.safari, "AXTitle").as<std::string>(), "Safari");
  EXPECT_EQ(firstApplication(desktop, kDockBundleIdentifier)->pid, 101);
}

TEST_F(StandInDesktopTest, ALateAnswerFailsAfterTheMessagingTimeout) {
  DesktopState scene = dockScene();
  scene.applications.at(0).element->latency = 0.05;
  desktop.setState(scene);
  const AXElement dock = desktop.applicationElement(kDockPid);

  desktop.setMessagingTimeout(dock, 0.005);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(desktop.copyAttribute(dock, "AXChildren").error, AXError::cannotComplete);
  EXPECT_LT(timer.elapsed(), 45);  // gave up at the timeout, not at the answer

  desktop.setMessagingTimeout(dock, 2);
  timer.restart();
  EXPECT_TRUE(desktop.copyAttribute(dock, "AXChildren").ok());
  EXPECT_GE(timer.elapsed(), 45);
}

TEST_F(StandInDesktopTest, TheApplicationsTimeoutHoldsForItsElements) {
  DesktopState scene = dockScene();
  dockList(scene).latency = 0.05;
  desktop.setState(scene);
  const DockElements d = readDock(desktop);
  desktop.setMessagingTimeout(d.application, 0.005);
  EXPECT_EQ(desktop.copyAttribute(d.list, "AXRole").error, AXError::cannotComplete);
  desktop.setMessagingTimeout(d.list, 2);
  EXPECT_TRUE(desktop.copyAttribute(d.list, "AXRole").ok()) << "an element's own timeout wins";
}

TEST_F(StandInDesktopTest, CountsEveryRequestPerAttribute) {
  desktop.setState(dockScene());
  const DockElements d = readDock(desktop);  // two "AXChildren" reads
  const std::string_view names[] = {"AXRole", "AXFrame", "AXChildren"};
  desktop.copyAttributes(d.safari, names);
  desktop.copyAttribute(AXElement{kDockPid, 999}, "AXFrame");  // a failed request counts too
  EXPECT_EQ(desktop.readCount("AXChildren"), 3u);
  EXPECT_EQ(desktop.readCount("AXFrame"), 2u);
  EXPECT_EQ(desktop.readCount(), 6u);
  desktop.resetReadCounts();
  EXPECT_EQ(desktop.readCount(), 0u);
}

// Notifications reach the observer on the thread that made it, not the one that changed
// the Dock.
TEST_F(StandInDesktopTest, DeliversNotificationsOnTheObserversThread) {
  DesktopState scene = dockScene();
  desktop.setState(scene);
  const DockElements d = readDock(desktop);

  struct Received {
    AXElement element;
    std::string notification;
    QThread* thread;
  };
  std::mutex mutex;
  std::vector<Received> received;
  QThread thread;
  QObject worker;
  worker.moveToThread(&thread);
  thread.start();
  std::unique_ptr<AXObserver> observer;
  QMetaObject::invokeMethod(
      &worker,
      [&] {
        observer = desktop.createObserver(kDockPid, [&](const AXElement& element, const std::string& notification) {
          std::lock_guard lock(mutex);
          received.push_back({element, notification, QThread::currentThread()});
        });
        EXPECT_EQ(observer->add(d.application, "AXCreated"), AXError::success);
        EXPECT_EQ(observer->add(d.application, "AXSelectedChildrenChanged"), AXError::success);
      },
      Qt::BlockingQueuedConnection);

  AXNode& list = dockList(scene);
  list.children.push_back(list.children.at(1));  // a new tile
  list.selectedChildren = std::vector<std::size_t>{1};
  desktop.setState(scene);
  auto count = [&] {
    std::lock_guard lock(mutex);
    return received.size();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return count() >= 2; }, 5000));

  const auto tiles = *desktop.copyAttribute(d.list, "AXChildren").as<std::vector<AXElement>>();
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].element, d.list);
    EXPECT_EQ(received[0].notification, "AXSelectedChildrenChanged");
    EXPECT_EQ(received[1].element, tiles.at(2));
    EXPECT_EQ(received[1].notification, "AXCreated");
    for (const Received& r : received) EXPECT_EQ(r.thread, &thread);
  }

  // After a restart the old Dock's observer hears nothing more.
  scene.applications.at(0).application.pid = 101;
  desktop.setState(scene);
  desktop.postNotification({101, 0}, "AXCreated");
  QTest::qWait(20);
  EXPECT_EQ(count(), 2u);

  QMetaObject::invokeMethod(
      &worker, [&] { observer.reset(); }, Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
}

TEST_F(StandInDesktopTest, ReportsApplicationsActivationAndListChanges) {
  std::vector<std::int32_t> activated;
  int listChanges = 0;
  Subscription a = desktop.onActivation([&](std::int32_t pid) { activated.push_back(pid); });
  Subscription l = desktop.onListChange([&] { ++listChanges; });

  DesktopState scene = dockScene();
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_EQ(desktop.frontmost()->bundleIdentifier, "com.apple.Safari");
  EXPECT_EQ(firstApplication(desktop, kDockBundleIdentifier)->pid, kDockPid);
  EXPECT_EQ(desktop.firstPid(kDockBundleIdentifier), kDockPid);
  EXPECT_EQ(desktop.firstPid("com.apple.Mail"), std::nullopt);

  scene.frontmost = kDockPid;
  desktop.setState(scene);
  scene.applications.at(1).application.terminated = true;
  desktop.setState(scene);
  QCoreApplication::processEvents();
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
  EXPECT_EQ(desktop.secondsSinceLastKeyDown(), 3);
  EXPECT_EQ(desktop.secondsSinceLastMouseMoved(), std::numeric_limits<double>::infinity());

  std::vector<InputEvent> tapped, monitored;
  Subscription tap = desktop.tapEvents([&](const InputEvent& e) { tapped.push_back(e); });
  Subscription monitor = desktop.monitorMouseDowns([&](const InputEvent& e) { monitored.push_back(e); });
  ASSERT_TRUE(tap);

  using Type = InputEvent::Type;
  const InputEvent commandTab{Type::keyDown, 48, kCommandModifier, {}};
  const InputEvent controlClick{Type::leftMouseDown, 0, kControlModifier, {40, 1040}};
  const InputEvent rightClick{Type::rightMouseDown, 0, 0, {40, 1040}};
  clock.advance(0.5);
  desktop.postEvent(commandTab);
  EXPECT_EQ(desktop.modifierFlags(), kCommandModifier);
  EXPECT_EQ(desktop.secondsSinceLastKeyDown(), 0);
  clock.advance(0.25);
  desktop.postEvent({Type::mouseMoved, 0, 0, {12, 34}});
  desktop.postEvent(controlClick);
  EXPECT_TRUE(desktop.leftButtonDown());
  EXPECT_EQ(desktop.pointer(), QPointF(12, 34));
  EXPECT_EQ(desktop.secondsSinceLastKeyDown(), 0.25);
  desktop.postEvent({Type::leftMouseUp, 0, 0, {}});
  EXPECT_FALSE(desktop.leftButtonDown());
  desktop.postEvent(rightClick);

  // Secure input keeps key events from the tap, not mouse events.
  scene = desktop.state();
  scene.secureInput = true;
  desktop.setState(scene);
  desktop.postEvent(commandTab);
  QCoreApplication::processEvents();
  EXPECT_EQ(tapped.size(), 5u);
  EXPECT_EQ(tapped.front(), commandTab);
  EXPECT_EQ(monitored, (std::vector<InputEvent>{controlClick, rightClick}));

  desktop.setPointerSource([] { return QPointF(7, 8); });
  EXPECT_EQ(desktop.pointer(), QPointF(7, 8));

  scene.trusted = false;
  desktop.setState(scene);
  EXPECT_FALSE(desktop.tapEvents([](const InputEvent&) {}));
}

TEST_F(StandInDesktopTest, ListsWindowsAndTheDocksLevel) {
  desktop.setState(dockScene());
  const auto windows = desktop.onScreenWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].ownerPid, kDockPid);
  EXPECT_EQ(windows[0].layer, desktop.dockWindowLevel());
  EXPECT_EQ(desktop.window(8)->bounds, QRectF(0, 0, 800, 600));
  EXPECT_FALSE(desktop.window(9));
}

TEST_F(StandInDesktopTest, ReportsMotionPreferencesAndTheMajorVersion) {
  int changes = 0;
  Subscription s = desktop.onChange([&] { ++changes; });
  DesktopState scene = dockScene();
  desktop.setState(scene);
  scene.reduceMotion = true;
  desktop.setState(scene);
  scene.lowPowerMode = true;
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_TRUE(desktop.reduceMotion());
  EXPECT_TRUE(desktop.lowPowerMode());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(desktop.majorVersion(), 26);
}

// The answer goes with the running process: a quit application is no such process.
TEST_F(StandInDesktopTest, AnswersTheAutomationQueryPerRunningApplication) {
  DesktopState scene = dockScene();
  scene.applications.at(1).automation = kAutomationAllowed;
  desktop.setState(scene);
  const std::int32_t safari = scene.applications.at(1).application.pid;
  EXPECT_EQ(desktop.permissionToAutomate(safari), kAutomationAllowed);
  EXPECT_EQ(desktop.permissionToAutomate(kDockPid), kAutomationNeedsConsent);
  EXPECT_EQ(desktop.permissionToAutomate(4242), kAutomationNoSuchProcess);
  scene.applications.at(1).application.terminated = true;
  desktop.setState(scene);
  EXPECT_EQ(desktop.permissionToAutomate(safari), kAutomationNoSuchProcess);
}

TEST_F(StandInDesktopTest, RecordsSystemAddressesAndOpensNothing) {
  Workspace& workspace = desktop;
  workspace.openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");
  workspace.openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
  EXPECT_EQ(
      desktop.openedURLs(),
      (std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation",
                                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));
}

TEST_F(StandInDesktopTest, LinksRefusedCombinedReadsAndRecordedWrites) {
  // A window whose group links back to the window, and a button reached twice.
  desktop.setState(parseDesktopState(R"({"trusted": true, "applications": [{"pid": 7, "bundleIdentifier": "b",
      "localizedName": "B", "element": {"AXWindows": [[0]], "AXChildren": [{"AXRole": "AXWindow",
      "AXChildren": [{"AXRole": "AXGroup", "combinedReads": false, "links": [[0], [0, 1], [9]]},
                     {"AXRole": "AXButton", "AXDescription": "Stop"}]}]}}]})"));
  const AXElement app = desktop.applicationElement(7);
  const AXElement window = desktop.copyAttribute(app, "AXWindows").as<std::vector<AXElement>>()->at(0);
  const auto children = *desktop.copyAttribute(window, "AXChildren").as<std::vector<AXElement>>();
  ASSERT_EQ(children.size(), 2);
  EXPECT_EQ(*desktop.copyAttribute(children[0], "AXChildren").as<std::vector<AXElement>>(),
            (std::vector<AXElement>{window, children[1]}));

  const std::string_view names[] = {"AXRole", "AXChildren"};
  EXPECT_EQ(desktop.copyAttributes(children[0], names).error, AXError::failure);
  EXPECT_EQ(desktop.copyAttributes(window, names).values.size(), 2);
  EXPECT_EQ(*desktop.copyAttribute(children[0], "AXRole").as<std::string>(), "AXGroup");

  EXPECT_EQ(desktop.setAttribute(app, "AXManualAccessibility", true), AXError::success);
  EXPECT_EQ(desktop.setAttribute(window, "AXManualAccessibility", true), AXError::attributeUnsupported);
  EXPECT_EQ(desktop.attributeWrites(), (std::vector<StandInDesktop::AXWrite>{{app, "AXManualAccessibility", true},
                                                                             {window, "AXManualAccessibility", true}}));

  AccessibilityTrust& trust = desktop;
  EXPECT_TRUE(trust.isTrustedAfterPrompt());
  EXPECT_EQ(desktop.trustPrompts(), 1);
}

TEST(SystemVersion, TakesTheLeadingNumberOfTheProductVersion) {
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
  StandInDesktop desktop(clock, [] { return std::nullopt; });
  kd::testing::LogCapture log;

  const std::string path = folder.write("desktop.json", QByteArray(testing::kDockScene.data()));
  EXPECT_TRUE(desktop.loadFile(path));
  EXPECT_TRUE(desktop.isTrusted());
  EXPECT_EQ(desktop.majorVersion(), 0);

  folder.write("desktop.json", R"({"trusted": true, "applications": [{"pid": 5, "localizedName": "A"}]})");
  EXPECT_FALSE(desktop.loadFile(path));
  EXPECT_EQ(desktop.state(), dockScene());
  EXPECT_EQ(log.take(), QStringList{"kaleidrop.platform: Refused desktop.json: applications[0].bundleIdentifier: "
                                    "missing; the last good state stays"});

  // No file: no Dock runs and nothing is trusted.
  QFile::remove(QString::fromStdString(path));
  EXPECT_TRUE(desktop.loadFile(path));
  EXPECT_FALSE(desktop.isTrusted());
  EXPECT_FALSE(firstApplication(desktop, kDockBundleIdentifier));
}

// Only no file at all is an empty desktop: whatever stands at the name and cannot be
// read is refused like a malformed file.
TEST(StandInDesktopFile, RefusesWhatCannotBeReadAndKeepsTheLastGoodState) {
  const auto link = [](const std::string& target, const std::string& at) {
    EXPECT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(at)));
  };
  const struct {
    const char* name;
    std::function<void(const kd::testing::TestFolder&, const std::string& path)> plant;
  } cases[] = {
      {"a link to itself", [&](const auto&, const std::string& path) { link(path, path); }},
      {"two links to each other",
       [&](const auto& folder, const std::string& path) {
         link(folder.file("other.json"), path);
         link(path, folder.file("other.json"));
       }},
      {"a link to nothing", [&](const auto& folder, const std::string& path) { link(folder.file("gone.json"), path); }},
      {"a folder",
       [](const auto&, const std::string& path) { EXPECT_TRUE(QDir().mkpath(QString::fromStdString(path))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kd::testing::TestFolder folder;
    ManualClock clock;
    StandInDesktop desktop(clock, [] { return std::nullopt; });
    kd::testing::LogCapture log;
    const std::string path = folder.write("desktop.json", QByteArray(testing::kDockScene.data()));
    ASSERT_TRUE(desktop.loadFile(path));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));

    c.plant(folder, path);
    EXPECT_FALSE(desktop.loadFile(path));
    EXPECT_EQ(desktop.state(), dockScene());
    EXPECT_EQ(log.take(), QStringList{QString::fromStdString(
                              "kaleidrop.platform: Refused " + path +
                              ": not a readable regular file of at most 16 MB; the last good state stays")});
  }
}

TEST(StandInDesktopFile, ReadsTheFileWhenItChanges) {
  kd::testing::TestFolder folder;
  ManualClock clock;
  StandInDesktop desktop(clock, [] { return std::nullopt; });
  desktop.watchFolder(folder.file("kaleidrop-system"));
  EXPECT_FALSE(desktop.isTrusted());

  folder.write("kaleidrop-system/desktop.json", QByteArray(testing::kDockScene.data()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.isTrusted(); }, 5000));
  folder.write("kaleidrop-system/desktop.json", R"({"trusted": true, "reduceMotion": true})");
  EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.reduceMotion(); }, 5000));
}

// Mail's tree names its windows and focused element by their places in the tree.
TEST_F(StandInDesktopTest, ElementReferencesTextRangesAndTheKeyCounter) {
  desktop.setState(parseDesktopState(R"({"trusted": true, "keyDownCount": 7, "applications": [
    {"pid": 300, "bundleIdentifier": "com.apple.mail", "localizedName": "Mail", "element": {
      "AXFocusedWindow": [1], "AXFocusedUIElement": [4], "AXWindows": [[0], [3], [1]],
      "AXChildren": [{"AXIdentifier": "a", "AXSelectedTextRange": [3, 2]}, {"AXIdentifier": "b"}]}}]})"));
  const AXElement mail = desktop.applicationElement(300);
  const auto windows = *desktop.copyAttribute(mail, "AXChildren").as<std::vector<AXElement>>();
  EXPECT_EQ(*desktop.copyAttribute(mail, "AXFocusedWindow").as<AXElement>(), windows.at(1));
  EXPECT_EQ(desktop.copyAttribute(mail, "AXFocusedUIElement").error, AXError::noValue);  // no such place
  EXPECT_EQ(*desktop.copyAttribute(mail, "AXWindows").as<std::vector<AXElement>>(),
            (std::vector<AXElement>{windows.at(0), windows.at(1)}));
  EXPECT_EQ(*desktop.copyAttribute(windows.at(0), "AXSelectedTextRange").as<AXTextRange>(), (AXTextRange{3, 2}));
  EXPECT_EQ(desktop.keyDownCount(), 7u);
  desktop.postEvent({InputEvent::Type::keyDown});
  EXPECT_EQ(desktop.keyDownCount(), 8u);

  for (const char* bad : {R"({"keyDownCount": -1})", R"({"keyDownCount": 4294967296})",
                          R"({"applications": [{"pid": 1, "bundleIdentifier": "x", "localizedName": "x",
                              "element": {"AXFocusedWindow": "first"}}]})",
                          R"({"applications": [{"pid": 1, "bundleIdentifier": "x", "localizedName": "x",
                              "element": {"AXWindows": [[-1]]}}]})"}) {
    EXPECT_THROW(parseDesktopState(bad), kd::JsonError) << bad;
  }
}

}  // namespace
}  // namespace kd::platform

namespace kd::platform {
namespace {

// The Dock scene with a scripted switcher of three buttons hosted by window 40.
DesktopState switcherScene() {
  std::string text(testing::kDockScene);
  text.insert(text.rfind('}'), R"(, "switcher": {"frame": [[90, 340], [340, 120]], "window": 40, "buttons": [
      {"AXRole": "AXButton", "AXTitle": "Finder", "AXFrame": [[100, 350], [100, 100]]},
      {"AXRole": "AXButton", "AXTitle": "Safari", "AXFrame": [[210, 350], [100, 100]]},
      {"AXRole": "AXButton", "AXTitle": "Mail", "AXFrame": [[320, 350], [100, 100]]}]})");
  return parseDesktopState(text);
}

// What the desktop shows of the switcher: the selected button, or -1 without a list;
// and whether its window is listed.
std::pair<int, bool> shownSwitcher(StandInDesktop& desktop) {
  const auto lists =
      *desktop.copyAttribute(desktop.applicationElement(kDockPid), "AXChildren").as<std::vector<AXElement>>();
  const bool window = desktop.window(40).has_value();
  for (const AXElement& list : lists) {
    const AXRead subrole = desktop.copyAttribute(list, "AXSubrole");
    if (!subrole.as<std::string>() || *subrole.as<std::string>() != "AXProcessSwitcherList") continue;
    const auto buttons = *desktop.copyAttribute(list, "AXChildren").as<std::vector<AXElement>>();
    const auto selected = *desktop.copyAttribute(list, "AXSelectedChildren").as<std::vector<AXElement>>();
    const auto at = std::find(buttons.begin(), buttons.end(), selected.at(0));
    return {static_cast<int>(at - buttons.begin()), window};
  }
  return {-1, window};
}

TEST(StandInSwitcher, CommandTabShowsStepsAndTakesAwayTheSwitcher) {
  using Type = InputEvent::Type;
  constexpr std::uint64_t cmd = kCommandModifier, shift = 0x20000;
  const InputEvent tab{Type::keyDown, 48, cmd, {}}, backTab{Type::keyDown, 48, cmd | shift, {}},
      escape{Type::keyDown, 53, cmd, {}}, release{Type::flagsChanged, 55, 0, {}}, plainTab{Type::keyDown, 48, 0, {}};
  const struct {
    const char* name;
    std::vector<InputEvent> events;
    std::pair<int, bool> shown;
  } cases[] = {
      {"Command-Tab", {tab}, {1, true}},
      {"Tab again", {tab, tab}, {2, true}},
      {"round the end", {tab, tab, tab}, {0, true}},
      {"Shift-Tab", {tab, backTab}, {0, true}},
      {"Escape", {tab, escape}, {-1, false}},
      {"Command let go", {tab, release}, {-1, false}},
      {"Tab without Command", {plainTab}, {-1, false}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    StandInDesktop desktop(clock);
    desktop.setState(switcherScene());
    for (const InputEvent& e : c.events) desktop.postEvent(e);
    EXPECT_EQ(shownSwitcher(desktop), c.shown) << c.name;
  }
}

TEST(StandInSwitcher, ItsListIsCreatedInTheObservedTree) {
  ManualClock clock;
  StandInDesktop desktop(clock);
  desktop.setState(switcherScene());
  std::vector<std::string> notes;
  auto observer = desktop.createObserver(kDockPid, [&](const AXElement& element, const std::string& name) {
    const AXRead subrole = desktop.copyAttribute(element, "AXSubrole");
    if (subrole.as<std::string>() && *subrole.as<std::string>() == "AXProcessSwitcherList") notes.push_back(name);
  });
  ASSERT_TRUE(observer);
  observer->add(desktop.applicationElement(kDockPid), "AXCreated");
  observer->add(desktop.applicationElement(kDockPid), "AXSelectedChildrenChanged");
  desktop.postEvent({InputEvent::Type::keyDown, 48, kCommandModifier, {}});
  desktop.postEvent({InputEvent::Type::keyDown, 48, kCommandModifier, {}});
  QTest::qWait(50);
  EXPECT_EQ(notes, (std::vector<std::string>{"AXCreated", "AXSelectedChildrenChanged"}));
}

TEST(StandInSwitcher, AMalformedSwitcherIsRefused) {
  for (const char* bad : {R"({"switcher": {"buttons": []}})", R"({"switcher": {"frame": [[0, 0], [1, 1]]}})",
                          R"({"switcher": {"buttons": [], "frame": [[0, 0], [1, 1]], "window": 0}})"}) {
    EXPECT_THROW(parseDesktopState(bad), kd::JsonError) << bad;
  }
}

}  // namespace
}  // namespace kd::platform
