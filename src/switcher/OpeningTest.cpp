#include "platform/DockSceneFixture.h"
#include "platform/StandInDesktop.h"
#include "platform/UserDefaults.h"
#include "switcher/OpeningLayout.h"
#include "switcher/OpeningProbe.h"
#include "switcher/OpeningSearch.h"
#include "switcher/SwitcherSceneFixture.h"
#include "testing/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace kd::switcher {
namespace {

using platform::AXElement;
using platform::AXNode;
using platform::DesktopState;
using testing::buttonFrame;
using testing::SceneButton;

constexpr double inf = std::numeric_limits<double>::infinity();

// The stand-in Dock of DockSceneFixture.h showing a switcher.
struct SwitcherDesk {
  // The switcher is added to the parsed scene before the state is handed to the desktop, and the
  // Dock's element is looked up last, from the desktop that already shows it.
  explicit SwitcherDesk(const AXNode& list) : desktop(clock) {
    DesktopState state = platform::parseDesktopState(platform::testing::kDockScene);
    testing::showSwitcher(state, list);
    desktop.setState(state);
    dock = desktop.accessibility().applicationElement(100);
  }
  AXElement list() {
    const auto found = switcherListAmongChildren(desktop.accessibility(), dock);
    EXPECT_TRUE(found);
    // A missing list is recorded as a failure, and the test goes on with an empty element instead
    // of throwing.
    return found.value_or(AXElement{});
  }
  // Looks the list up anew on each call. This reads subroles and children but no titles, so it
  // does not disturb the title counts the tests check.
  AXElement child(std::size_t i) {
    const auto read = desktop.accessibility().copyAttribute(list(), "AXChildren");
    return read.as<std::vector<AXElement>>()->at(i);
  }

  // Declared before the desktop because members are initialized in this order and the desktop is
  // constructed with the clock.
  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  AXElement dock;
};

TEST(OpeningSearch, FindsTheFirstButtonWithTheTitleStartingAtTheRememberedIndex) {
  // "Safari" stands at 1 and 3 and only the first has a badge, so index and badge both tell which
  // one was found. "Safari 2" would catch a match by prefix.
  const std::vector<SceneButton> buttons = {{"Finder"}, {"Safari", "3"}, {"Mail"}, {"Safari"}, {"Safari 2"}};
  // The read counts follow from the order of the search. With 2 remembered it examines 2, 0 and 1
  // and stops after 3 titles; 9 is past the end of 5 buttons, so it examines 0 and 1; a title that
  // is not there costs all 5.
  const struct {
    const char* name;
    OpeningTarget target;
    std::optional<std::size_t> index;
    int titleReads;  // children examined
  } cases[] = {
      {"no memory", {"Safari", std::nullopt}, 1, 2},
      {"remembered index", {"Safari", 3}, 3, 1},
      {"remembered index of another title", {"Safari", 2}, 1, 3},
      {"remembered index past the end", {"Safari", 9}, 1, 2},
      {"title differing in a character", {"safari", std::nullopt}, std::nullopt, 5},
      {"title with a trailing space", {"Mail ", 2}, std::nullopt, 5},
  };
  for (const auto& c : cases) {
    SwitcherDesk desk(testing::switcherList(buttons));
    const AXElement list = desk.list();
    // Reset after the list has been found, so that the counts cover find alone.
    desk.desktop.resetReadCounts();
    const auto found = c.target.find(desk.desktop.accessibility(), list);
    // An assertion rather than an expectation, since the lines after the continue dereference both
    // the result and the expected index.
    ASSERT_EQ(found.has_value(), c.index.has_value()) << c.name;
    EXPECT_EQ(static_cast<int>(desk.desktop.readCount("AXTitle")), c.titleReads) << c.name;
    if (!found) continue;
    EXPECT_EQ(found->index, *c.index) << c.name;
    EXPECT_EQ(found->button, desk.child(*c.index)) << c.name;
    EXPECT_TRUE(sameRect(found->frame, buttonFrame(*c.index))) << c.name;
    EXPECT_EQ(found->badge, *c.index == 1 ? std::optional<std::string>("3") : std::nullopt) << c.name;
  }
}

TEST(OpeningSearch, ABadFrameOnTheFirstTitleMatchEndsTheSearch) {
  const struct {
    const char* name;
    platform::AXValue frame;
  } cases[] = {
      {"empty", QRectF(100, 350, 0, 100)},
      {"infinite", QRectF(100, 350, inf, 100)},
      {"not a rectangle", std::string("wide")},
  };
  for (const auto& c : cases) {
    // The second "Safari", at index 2, keeps a good frame, so a search that went on past the bad
    // one would return it and fail the test.
    AXNode list = testing::switcherList({{"Mail"}, {"Safari"}, {"Safari"}});
    list.children.at(1).set("AXFrame", c.frame);
    SwitcherDesk desk(list);
    EXPECT_FALSE(OpeningTarget({"Safari", std::nullopt}).find(desk.desktop.accessibility(), desk.list())) << c.name;
  }
  // A button without a frame at all is passed over.
  AXNode list = testing::switcherList({{"Mail"}, {"Safari"}, {"Safari"}});
  // The fixture sets AXRole, AXTitle and AXFrame in this order, so position 2 is the frame.
  // Reordering those calls would erase another attribute here.
  list.children.at(1).attributes.erase(list.children.at(1).attributes.begin() + 2);
  SwitcherDesk desk(list);
  const auto found = OpeningTarget({"Safari", std::nullopt}).find(desk.desktop.accessibility(), desk.list());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->index, 2u);
}

TEST(OpeningSearch, APreparedButtonIsConfirmedOnlyExactlyAsRemembered) {
  // Each case changes either the button on the screen or the remembered values, never both except
  // for the badge that matches again. The fraction moves x from 210 to 210.001, which must already
  // be refused.
  const PreparedButton expected{1, "Safari", buttonFrame(1), std::nullopt};
  const struct {
    const char* name;
    std::function<void(AXNode& button)> change;
    PreparedButton prepared;
    bool confirmed;
  } cases[] = {
      {"unchanged", [](AXNode&) {}, expected, true},
      {"moved by a fraction", [](AXNode& b) { b.set("AXFrame", buttonFrame(1).translated(0.001, 0)); }, expected,
       false},
      {"another title", [](AXNode& b) { b.set("AXTitle", std::string("Safari.")); }, expected, false},
      {"a badge appeared", [](AXNode& b) { b.set("AXStatusLabel", std::string("1")); }, expected, false},
      {"the badge vanished", [](AXNode&) {}, {1, "Safari", buttonFrame(1), "1"}, false},
      {"the same badge", [](AXNode& b) { b.set("AXStatusLabel", std::string("1")); },
       PreparedButton{1, "Safari", buttonFrame(1), "1"}, true},
      {"index past the end", [](AXNode&) {}, {5, "Safari", buttonFrame(1), std::nullopt}, false},
  };
  for (const auto& c : cases) {
    AXNode list = testing::switcherList({{"Mail"}, {"Safari"}});
    c.change(list.children.at(1));
    SwitcherDesk desk(list);
    const AXElement listElement = desk.list();
    desk.desktop.resetReadCounts();
    const auto button = c.prepared.verify(desk.desktop.accessibility(), listElement);
    EXPECT_EQ(button.has_value(), c.confirmed) << c.name;
    if (button) {
      EXPECT_EQ(*button, desk.child(1)) << c.name;
    }
    // The bound is "at most" because an index past the end reaches no child and reads no title.
    EXPECT_LE(desk.desktop.readCount("AXTitle"), 1u) << c.name;  // one child read only
  }
}

TEST(OpeningSearch, TheListIsFoundAmongTheChildrenOrUnderOneOfItsButtons) {
  SwitcherDesk desk(testing::switcherList({{"Mail"}, {"Safari"}}));
  const AXElement list = desk.list();
  // Button 1 spans x 210 to 310 and y 350 to 450, so the point is (260, 400).
  EXPECT_EQ(switcherListAt(desk.desktop.accessibility(), desk.dock, buttonFrame(1).center()), list);
  // Between two buttons the hit lands on the list itself, whose parent is the Dock.
  EXPECT_FALSE(switcherListAt(desk.desktop.accessibility(), desk.dock, QPointF(205, 400)));
  // Outside the list altogether, whose frame starts at (90, 340).
  EXPECT_FALSE(switcherListAt(desk.desktop.accessibility(), desk.dock, QPointF(5, 5)));

  // The point lies in the gap between the buttons, where the lookup by point has just failed. The
  // tick therefore finds nothing until fast is set, and then gets the list without a hit on a
  // button.
  ProbeSearch search{desk.dock, QPointF(205, 400), false, {{"Safari", std::nullopt}, {"Notes", std::nullopt}}};
  EXPECT_FALSE(probeTick(desk.desktop.accessibility(), search));
  search.fast = true;
  const auto found = probeTick(desk.desktop.accessibility(), search);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->list, list);
  // "Notes" has no button and is left out of the result. The remaining pair holds 0, the place of
  // "Safari" among the targets, and a button whose index 1 is its place in the list.
  ASSERT_EQ(found->buttons.size(), 1u);
  EXPECT_EQ(found->buttons[0].first, 0u);
  EXPECT_EQ(found->buttons[0].second.index, 1u);
}

TEST(OpeningLayout, EncodesCompactlyWithItsKeysInOrder) {
  EXPECT_EQ(encodeOpeningLayout({1, QRectF(500, 350, 100, 100), QRectF(0, 0, 1280, 800), "3"}),
            R"({"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]],"badge":"3"})");
  // A missing badge leaves its key out rather than writing null, and whole numbers are written
  // without a decimal point while 0.5 keeps its fraction.
  EXPECT_EQ(encodeOpeningLayout({0, QRectF(0.5, 2, 3, 4), QRectF(0, 0, 1, 1), std::nullopt}),
            R"({"index":0,"tile":[[0.5,2],[3,4]],"primary":[[0,0],[1,1]]})");
}

TEST(OpeningLayout, DecodesOnlyExactlyItsOwnForm) {
  // Only the badge may be absent. A missing index, a value of another type, a pair with one
  // number, a flat rectangle or an unknown key each refuse the whole text. 2147483648 is one more
  // than a signed 32-bit integer holds.
  const struct {
    const char* json;
    bool decodes;
  } cases[] = {
      {R"({"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]],"badge":"3"})", true},
      {R"({"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]]})", true},
      {R"({"index":-1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]]})", true},  // refused on restore
      {R"({"index":2147483648,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]]})", false},
      {R"({"index":1.5,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]]})", false},
      {R"({"index":"1","tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]]})", false},
      {R"({"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]]})", false},
      {R"({"index":1,"tile":[[500,350],[100]],"primary":[[0,0],[1280,800]]})", false},
      {R"({"index":1,"tile":[500,350,100,100],"primary":[[0,0],[1280,800]]})", false},
      {R"({"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]],"badge":3})", false},
      {R"({"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]],"extra":0})", false},
      {R"([1])", false},
      {R"(not json)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeOpeningLayout(c.json).has_value(), c.decodes) << c.json;
}

TEST(OpeningLayout, IsKeptPerBundleAsBase64AndUnreadableValuesStayUntouched) {
  kd::testing::TestFolder folder;
  const std::string file = folder.file("defaults.json");
  {
    // The inner scope destroys the defaults before the file is opened below, so the check sees
    // what is left on disk. Two bundles of the same name at different paths must keep separate
    // layouts.
    UserDefaults defaults(file);
    const OpeningLayout safari{1, QRectF(500, 350, 100, 100), QRectF(0, 0, 1280, 800), "3"};
    const OpeningLayout copy{4, QRectF(600, 350, 100, 100), QRectF(0, 0, 1280, 800), std::nullopt};
    writeOpeningLayout(defaults, "/Applications/Safari.app", safari);
    writeOpeningLayout(defaults, "/Users/me/Safari.app", copy);
    EXPECT_EQ(readOpeningLayout(defaults, "/Applications/Safari.app"), safari);
    EXPECT_EQ(readOpeningLayout(defaults, "/Users/me/Safari.app"), copy);
    EXPECT_FALSE(readOpeningLayout(defaults, "/Applications/Mail.app"));
  }
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // Fixes the stored form: the key ends in the bundle's path with its slashes unescaped, and the
  // value is the Base64 of the compact JSON.
  EXPECT_TRUE(text.contains(
      "\"Kaleidrop.switcherLayout./Applications/Safari.app\":\"" +
      QByteArray(R"({"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]],"badge":"3"})").toBase64() +
      "\""));

  // One value for each stage that can fail: text that is not Base64, Base64 of something that is
  // not JSON, and a number where a string belongs.
  const char* bad[] = {R"({"Kaleidrop.switcherLayout./A.app":"not base64!"})",
                       R"({"Kaleidrop.switcherLayout./A.app":"bm90IGpzb24="})",  // "not json"
                       R"({"Kaleidrop.switcherLayout./A.app":42})"};
  for (const char* contents : bad) {
    folder.write("bad.json", contents);
    UserDefaults defaults(folder.file("bad.json"));
    EXPECT_FALSE(readOpeningLayout(defaults, "/A.app")) << contents;
    // A failed read must leave the key in place rather than delete it.
    EXPECT_TRUE(defaults.contains("Kaleidrop.switcherLayout./A.app")) << contents;
  }
}

TEST(ProbeWorker, TicksEveryTwoMillisecondsUntilTheJobEnds) {
  ProbeWorker worker;
  std::atomic<int> ticks{0};
  std::atomic<bool> done{false};
  const auto start = ProbeWorker::Clock::now();
  // The job returns true to be called again and false to end. The first tick is due at the start,
  // so the 20th comes 19 periods later.
  worker.arm(start, [&] {
    if (++ticks == 20) {
      done = true;
      return false;
    }
    return true;
  });
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto elapsed = ProbeWorker::Clock::now() - start;
  // 19 periods; a loaded machine may run late, never early.
  EXPECT_GE(elapsed, std::chrono::microseconds(19 * 2000 - 300));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  // The flag is set inside the last tick, before the worker has seen its false. The pause lets it
  // disarm, and would also expose a 21st tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ticks, 20);
  EXPECT_FALSE(worker.armed());
}

TEST(ProbeWorker, ArmingAnewReplacesTheOlderJob) {
  ProbeWorker worker;
  std::atomic<int> older{0}, newer{0};
  // Due in 60 seconds, so it can only be replaced here, not run. The comma expression counts the
  // call and returns true.
  worker.arm(ProbeWorker::Clock::now() + std::chrono::seconds(60), [&] { return ++older, true; });
  worker.arm(ProbeWorker::Clock::now(), [&] { return ++newer < 3; });
  while (newer < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  worker.arm(ProbeWorker::Clock::now() + std::chrono::milliseconds(100), [&] { return ++older, true; });
  worker.cancel();
  // The cancelled job was due after 100 ms. Waiting 150 ms goes past that time, so a count still
  // at 0 shows that the cancel took effect.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(older, 0);
  EXPECT_EQ(newer, 3);
}

}  // namespace
}  // namespace kd::switcher
