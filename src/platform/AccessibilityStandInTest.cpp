// The stand-in desktop's accessibility over the scripted Dock of DockSceneFixture.h: its
// failures, answers, timing, element identity and notifications.
#include "platform/AccessibilityStandIn.h"

#include "json/JsonError.h"
#include "platform/StandInDesktopFixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <array>
#include <mutex>

namespace kd::platform {
namespace {

using testing::DockElements;
using testing::dockList;
using testing::dockScene;
using testing::kDockPid;
using testing::readDock;
using testing::StandInDesktopTest;

// Checks that each kind of failure keeps its own code, first per element and attribute, then for
// the whole interface once trust is withdrawn.
TEST_F(StandInDesktopTest, ReadsFailWithThePlatformsCodes) {
  DesktopState scene = dockScene();
  AXNode& safari = dockList(scene).children.at(0);
  // The failure is scripted on the tile alone, so `readDock` can still obtain the tile's element
  // from the list's children.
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
  // An unknown pid gives `invalidElement`, whereas a running application without a tree gives
  // `cannotComplete`. The last row is a plain success, which shows that the failures come from the
  // scripted conditions.
  for (const auto& c : cases) EXPECT_EQ(ax.copyAttribute(c.element, c.attribute).error, c.error) << c.name;

  // The elements read earlier are kept, so the new code comes from the lost trust and not from a
  // stale element. The point (100, 1040) lies inside Mail's tile and would otherwise find it.
  scene.trusted = false;
  desktop.setState(scene);
  EXPECT_EQ(ax.copyAttribute(d.mail, "AXTitle").error, AXError::apiDisabled);
  EXPECT_EQ(ax.copyAttributes(d.mail, std::array<std::string_view, 1>{"AXTitle"}).error, AXError::apiDisabled);
  EXPECT_EQ(ax.elementAtPosition(d.application, {100, 1040}).error, AXError::apiDisabled);
}

// Covers the three ways to read: one attribute, several in one request, and a slice of a list.
TEST_F(StandInDesktopTest, AnswersSingleThreeAtOnceAndRangedReads) {
  DesktopState scene = dockScene();
  dockList(scene).children.at(1).set("AXTitle", 42.0);  // a wrong-typed value
  desktop.setState(scene);
  const DockElements d = readDock(desktop);

  EXPECT_EQ(*ax.copyAttribute(d.safari, "AXURL").as<QUrl>(), QUrl("file:///Applications/Safari.app/"));
  EXPECT_EQ(*ax.copyAttribute(d.list, "AXOrientation").as<std::string>(), "AXHorizontalOrientation");
  EXPECT_EQ(*ax.copyAttribute(d.safari, "AXParent").as<AXElement>(), d.list);
  EXPECT_EQ(*ax.copyAttribute(d.list, "AXSelectedChildren").as<std::vector<AXElement>>(),
            std::vector<AXElement>{d.safari});
  // The read succeeds because the attribute holds a value, but that value is a double, so asking
  // for text yields null.
  const AXRead wrongType = ax.copyAttribute(d.mail, "AXTitle");
  EXPECT_TRUE(wrongType.ok());
  EXPECT_EQ(wrongType.as<std::string>(), nullptr);

  const std::string_view names[] = {"AXRole", "AXFrame", "AXStatusLabel"};
  const AXMultiRead three = ax.copyAttributes(d.mail, names);
  // The request as a whole succeeds although its third attribute has no value; that failure shows
  // up in the third entry alone.
  ASSERT_EQ(three.error, AXError::success);
  ASSERT_EQ(three.values.size(), 3u);
  EXPECT_EQ(*three.values[0].as<std::string>(), "AXDockItem");
  EXPECT_EQ(*three.values[1].as<QRectF>(), QRectF(80, 1008, 64, 64));
  EXPECT_EQ(three.values[2].error, AXError::noValue);

  // The list holds two tiles. Index 1 with a maximum of 5 is cut to the one remaining entry, and
  // index 7 is cut to the end, giving an empty list and not an error.
  EXPECT_EQ(*ax.copyAttributeValues(d.list, "AXChildren", 1, 5).as<std::vector<AXElement>>(),
            std::vector<AXElement>{d.mail});
  EXPECT_TRUE(ax.copyAttributeValues(d.list, "AXChildren", 7, 5).as<std::vector<AXElement>>()->empty());
  // The two codes tell different cases apart: the list has no title at all, so the read's own
  // error is passed on, while Safari's title exists but is text and not a list.
  EXPECT_EQ(ax.copyAttributeValues(d.list, "AXTitle", 0, 5).error, AXError::attributeUnsupported);
  EXPECT_EQ(ax.copyAttributeValues(d.safari, "AXTitle", 0, 5).error, AXError::illegalArgument);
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
  // Declared outside the loop so that each read inherits the previous one's value and error. The
  // children list comes first and again in ninth place, after text, frame and element values have
  // replaced it.
  AXRead reused;
  for (const auto& r : reads) {
    ax.readAttribute(r.element, r.attribute, reused);
    const AXRead fresh = ax.copyAttribute(r.element, r.attribute);
    EXPECT_EQ(reused.error, fresh.error) << r.attribute;
    // Values are compared on success alone, because a failed read may keep an earlier value. The
    // last row shows this: element 999 is not found, so the title read just before stays in the
    // buffer.
    if (fresh.ok()) {
      EXPECT_EQ(reused.value, fresh.value) << r.attribute;
    }
  }
}

// The points fall inside Safari's tile, half a point inside the far corner of Mail's, between the
// tiles, and outside the Dock. Mail's frame starts at (80, 1008) and is 64 wide and high, so it
// ends at (144, 1072).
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
    const AXRead hit = ax.elementAtPosition(d.application, c.point);
    if (c.element) {
      ASSERT_TRUE(hit.as<AXElement>()) << c.point.x();
      EXPECT_EQ(*hit.as<AXElement>(), *c.element) << c.point.x();
    } else {
      EXPECT_EQ(hit.error, AXError::noValue);
    }
  }
  // The miss counts as a query as well, so four points give four.
  EXPECT_EQ(desktop.positionQueries(), 4u);
}

// An element stays valid across new states as long as its application keeps its pid. Editing
// `scene` has no effect on the desktop until `setState` is called again.
TEST_F(StandInDesktopTest, ElementsSurviveChangesButNotARestart) {
  DesktopState scene = dockScene();
  desktop.setState(scene);
  const DockElements before = readDock(desktop);

  // The same Dock moves its tile: the element read before reads the new frame.
  dockList(scene).children.at(0).set("AXFrame", QRectF(10, 900, 64, 64));
  desktop.setState(scene);
  EXPECT_EQ(*ax.copyAttribute(before.safari, "AXFrame").as<QRectF>(), QRectF(10, 900, 64, 64));

  // The Dock restarts with a new pid: every old element is gone.
  scene.applications.at(0).application.pid = 101;
  desktop.setState(scene);
  // The application element is checked along with its descendants, since its pid no longer runs
  // either.
  for (const AXElement& e : {before.application, before.list, before.safari}) {
    EXPECT_EQ(ax.copyAttribute(e, "AXRole").error, AXError::invalidElement);
  }
  const DockElements after = readDock(desktop, 101);
  // Elements compare by pid and id together, so the new pid alone makes the restarted tile a
  // different element.
  EXPECT_NE(after.safari, before.safari);
  EXPECT_EQ(*ax.copyAttribute(after.safari, "AXTitle").as<std::string>(), "Safari");
  EXPECT_EQ(firstApplication(desktop.runningApplications(), kDockBundleIdentifier)->pid, 101);
}

// The same 50 ms latency is tried against a timeout below it and then one above it.
TEST_F(StandInDesktopTest, ALateAnswerFailsAfterTheMessagingTimeout) {
  DesktopState scene = dockScene();
  scene.applications.at(0).element->latency = 0.05;
  desktop.setState(scene);
  // Making the application element is not a request, so nothing waits before the timeout is set.
  const AXElement dock = ax.applicationElement(kDockPid);

  ax.setMessagingTimeout(dock, 0.005);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(ax.copyAttribute(dock, "AXChildren").error, AXError::cannotComplete);
  // The wait should end after about 5 ms. The limit of 45 leaves room for a slow machine while
  // staying below the 50 ms the answer would take.
  EXPECT_LT(timer.elapsed(), 45);  // gave up at the timeout, not at the answer

  ax.setMessagingTimeout(dock, 2);
  timer.restart();
  EXPECT_TRUE(ax.copyAttribute(dock, "AXChildren").ok());
  // The later timeout replaces the first, so the read now waits for the full answer.
  EXPECT_GE(timer.elapsed(), 45);
}

// The latency sits on the list and the first timeout on the application, so the failure shows that
// the list takes over its application's value.
TEST_F(StandInDesktopTest, TheApplicationsTimeoutHoldsForItsElements) {
  DesktopState scene = dockScene();
  dockList(scene).latency = 0.05;
  desktop.setState(scene);
  // The Dock is read before the short timeout is set. Afterwards, reading the list's children
  // would itself time out, and the tiles could not be found.
  const DockElements d = readDock(desktop);
  ax.setMessagingTimeout(d.application, 0.005);
  EXPECT_EQ(ax.copyAttribute(d.list, "AXRole").error, AXError::cannotComplete);
  ax.setMessagingTimeout(d.list, 2);
  EXPECT_TRUE(ax.copyAttribute(d.list, "AXRole").ok()) << "an element's own timeout wins";
}

// Counts go by attribute name, so one combined request for three names adds three.
TEST_F(StandInDesktopTest, CountsEveryRequestPerAttribute) {
  desktop.setState(dockScene());
  const DockElements d = readDock(desktop);  // two "AXChildren" reads
  const std::string_view names[] = {"AXRole", "AXFrame", "AXChildren"};
  ax.copyAttributes(d.safari, names);
  ax.copyAttribute(AXElement{kDockPid, 999}, "AXFrame");  // a failed request counts too
  // The total of 6 is made of two reads by `readDock`, three names in the combined request and one
  // failed read. `AXChildren` has 2 + 1 and `AXFrame` has 1 + 1.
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
  // Guards `received`, which the handler fills on the worker thread while the test reads it on its
  // own.
  std::mutex mutex;
  std::vector<Received> received;
  QThread thread;
  QObject worker;
  // Functions invoked on `worker` now run on `thread`, which lets the test create and destroy the
  // observer there.
  worker.moveToThread(&thread);
  thread.start();
  std::unique_ptr<AXObserver> observer;
  // The blocking call returns once both registrations are made, so the change below cannot come
  // before them. It also keeps the locals captured by reference alive while the function runs.
  QMetaObject::invokeMethod(
      &worker,
      [&] {
        observer = ax.createObserver(kDockPid, [&](const AXElement& element, const std::string& notification) {
          std::lock_guard lock(mutex);
          received.push_back({element, notification, QThread::currentThread()});
        });
        EXPECT_EQ(observer->add(d.application, "AXCreated"), AXError::success);
        EXPECT_EQ(observer->add(d.application, "AXSelectedChildrenChanged"), AXError::success);
      },
      Qt::BlockingQueuedConnection);

  // Both changes go into one `setState`, made on the test's thread: a third tile, and a selection
  // that moves from the first tile to the second.
  AXNode& list = dockList(scene);
  list.children.push_back(list.children.at(1));  // a new tile
  list.selectedChildren = std::vector<std::size_t>{1};
  desktop.setState(scene);
  auto count = [&] {
    std::lock_guard lock(mutex);
    return received.size();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return count() >= 2; }, 5000));

  const auto tiles = *ax.copyAttribute(d.list, "AXChildren").as<std::vector<AXElement>>();
  {
    std::lock_guard lock(mutex);
    // The wait above ends at two or more, so the exact number is checked here.
    ASSERT_EQ(received.size(), 2u);
    // Both registrations were made on the application element, yet each notification names the
    // element it concerns: the list for the selection, and the new tile, third in the list, for
    // the creation. The selection change is expected first.
    EXPECT_EQ(received[0].element, d.list);
    EXPECT_EQ(received[0].notification, "AXSelectedChildrenChanged");
    EXPECT_EQ(received[1].element, tiles.at(2));
    EXPECT_EQ(received[1].notification, "AXCreated");
    for (const Received& r : received) EXPECT_EQ(r.thread, &thread);
  }

  // After a restart the old Dock's observer hears nothing more.
  scene.applications.at(0).application.pid = 101;
  desktop.setState(scene);
  // Posted for the new pid under a name the observer had registered, so a match by name alone
  // would deliver it.
  desktop.postNotification({101, 0}, "AXCreated");
  // There is no event to wait for when nothing should arrive, so a short pause gives a stray
  // notification time to show up.
  QTest::qWait(20);
  EXPECT_EQ(count(), 2u);

  // The observer's context lives on the worker thread, so it is destroyed there, while that
  // thread's event loop still runs.
  QMetaObject::invokeMethod(
      &worker, [&] { observer.reset(); }, Qt::BlockingQueuedConnection);
  thread.quit();
  // The thread must have finished before the locals go out of scope, since destroying a running
  // QThread is an error.
  thread.wait();
}

// References in the scene are paths of child indexes from the application element: `[0]` is the
// window, `[0, 1]` its second child, the button, and `[9]` leads nowhere.
TEST_F(StandInDesktopTest, LinksRefusedCombinedReadsAndRecordedWrites) {
  // A window whose group links back to the window, and a button reached twice.
  desktop.setState(parseDesktopState(R"({"trusted": true, "applications": [{"pid": 7, "bundleIdentifier": "b",
      "localizedName": "B", "element": {"AXWindows": [[0]], "AXChildren": [{"AXRole": "AXWindow",
      "AXChildren": [{"AXRole": "AXGroup", "combinedReads": false, "links": [[0], [0, 1], [9]]},
                     {"AXRole": "AXButton", "AXDescription": "Stop"}]}]}}]})"));
  const AXElement app = ax.applicationElement(7);
  const AXElement window = ax.copyAttribute(app, "AXWindows").as<std::vector<AXElement>>()->at(0);
  const auto children = *ax.copyAttribute(window, "AXChildren").as<std::vector<AXElement>>();
  ASSERT_EQ(children.size(), 2);
  // The group has no children of its own, so its list comes from its links. The path `[9]` is
  // dropped without an error, and the button reached through the link equals the one read from the
  // window.
  EXPECT_EQ(*ax.copyAttribute(children[0], "AXChildren").as<std::vector<AXElement>>(),
            (std::vector<AXElement>{window, children[1]}));

  const std::string_view names[] = {"AXRole", "AXChildren"};
  // The refusal belongs to the group alone: the window still answers a combined read, and the
  // group still answers a single one.
  EXPECT_EQ(ax.copyAttributes(children[0], names).error, AXError::failure);
  EXPECT_EQ(ax.copyAttributes(window, names).values.size(), 2);
  EXPECT_EQ(*ax.copyAttribute(children[0], "AXRole").as<std::string>(), "AXGroup");

  EXPECT_EQ(ax.setAttribute(app, "AXManualAccessibility", true), AXError::success);
  EXPECT_EQ(ax.setAttribute(window, "AXManualAccessibility", true), AXError::attributeUnsupported);
  // The refused write to the window is recorded beside the accepted one, in the order the two were
  // made.
  EXPECT_EQ(desktop.attributeWrites(), (std::vector<StandInDesktop::AXWrite>{{app, "AXManualAccessibility", true},
                                                                             {window, "AXManualAccessibility", true}}));

  AccessibilityTrust& trust = desktop.trust();
  // The scene is already trusted, and the call still counts as one prompt.
  EXPECT_TRUE(trust.isTrustedAfterPrompt());
  EXPECT_EQ(desktop.trustPrompts(), 1);
}

// Mail's tree names its windows and focused element by their places in the tree.
TEST_F(StandInDesktopTest, ElementReferencesTextRangesAndTheKeyCounter) {
  desktop.setState(parseDesktopState(R"({"trusted": true, "keyDownCount": 7, "applications": [
    {"pid": 300, "bundleIdentifier": "com.apple.mail", "localizedName": "Mail", "element": {
      "AXFocusedWindow": [1], "AXFocusedUIElement": [4], "AXWindows": [[0], [3], [1]],
      "AXChildren": [{"AXIdentifier": "a", "AXSelectedTextRange": [3, 2]}, {"AXIdentifier": "b"}]}}]})"));
  const AXElement mail = ax.applicationElement(300);
  const auto windows = *ax.copyAttribute(mail, "AXChildren").as<std::vector<AXElement>>();
  // The path `[1]` picks the second child, whichever attribute names it.
  EXPECT_EQ(*ax.copyAttribute(mail, "AXFocusedWindow").as<AXElement>(), windows.at(1));
  EXPECT_EQ(ax.copyAttribute(mail, "AXFocusedUIElement").error, AXError::noValue);  // no such place
  // A single reference to a missing place reads as no value, while a list leaves such entries out:
  // `[0], [3], [1]` gives the first and second windows, in the order written.
  EXPECT_EQ(*ax.copyAttribute(mail, "AXWindows").as<std::vector<AXElement>>(),
            (std::vector<AXElement>{windows.at(0), windows.at(1)}));
  EXPECT_EQ(*ax.copyAttribute(windows.at(0), "AXSelectedTextRange").as<AXTextRange>(), (AXTextRange{3, 2}));
  EXPECT_EQ(desktop.input().keyDownCount(), 7u);
  // The scene sets the counter's starting value of 7, and a posted key press raises it by one.
  desktop.postEvent({InputEvent::Type::keyDown});
  EXPECT_EQ(desktop.input().keyDownCount(), 8u);

  // The counter must be neither negative nor as large as 4294967296, which is one more than 32
  // unsigned bits can hold. A reference must be a path and not text, and its indexes must not be
  // negative.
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
