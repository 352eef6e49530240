#include "shaders/gating/ShaderVisibility.h"

#include "platform/DockSceneFixture.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <functional>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopState;
using State = ShaderVisibility::State;

constexpr QRectF kScreen(0, 0, 1920, 1080);

// Relies on the Dock being the scene's first application and its list the first child; `at` throws
// if either is gone. The reference points into `s`, so use it before adding children, which may
// move the list.
AXNode& dockList(DesktopState& s) { return s.applications.at(0).element->children.at(0); }

// The switcher's list as the Dock shows it while Command-Tab is held.
AXNode switcherList(QRectF frame) {
  AXNode list;
  list.set("AXRole", std::string("AXList"));
  list.set("AXSubrole", std::string("AXProcessSwitcherList"));
  list.set("AXFrame", frame);
  return list;
}

class ShaderVisibilityTest : public ::testing::Test {
 protected:
  // Parsed anew on each call, so a change made for one case can't leak into the next.
  DesktopState scene() const { return platform::parseDesktopState(platform::testing::kDockScene); }

  // The order of these three members matters: each initialiser uses the ones declared above it.
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  ShaderVisibility visibility{desktop.accessibility(), desktop.runningApplications(), desktop.dockLayout(),
                              [] { return std::vector<QRectF>{kScreen}; }, clock};
};

// A followed real dock with one item at `frame`.
platform::DockLayout realDock(std::optional<QRectF> frame, bool hidden = false) {
  // With `hidden` set the item keeps its frame, so a test can tell a dock that hid from one that
  // lies off the display.
  platform::DockLayout dock;
  dock.pid = 700;
  dock.hidden = hidden;
  dock.items = {{.desktopId = "mail.desktop", .path = "/usr/share/applications/mail.desktop", .frame = frame}};
  return dock;
}

// Each case yields a pair, the Dock first and the switcher second. The centre decides: a list at y
// 1080, 80 high, has its centre at 1120, below the 1080 high screen, while a followed item at y
// 1000, 64 high, has it at 1032 and counts.
TEST_F(ShaderVisibilityTest, ListsCountWhenTheirCentreIsOnADisplay) {
  struct Case {
    const char* name;
    std::function<void(DesktopState&)> change;
    State expected;
    // A real dock followed instead of the tree's Dock.
    std::optional<platform::DockLayout> followed = std::nullopt;
  };
  // Puts the tree's Dock out of sight, so that a visible dock can only come from the followed
  // layout. The cases expecting a followed dock to be unseen do the reverse and leave the tree's
  // Dock showing.
  const auto hideTreeDock = [](DesktopState& s) { dockList(s).set("AXFrame", QRectF(0, 1080, 400, 80)); };
  const Case cases[] = {
      {"the Dock's list", [](DesktopState&) {}, {true, false}},
      // Auto-hidden, the list slides below the screen's bottom edge.
      {"an auto-hidden Dock",
       [](DesktopState& s) { dockList(s).set("AXFrame", QRectF(0, 1080, 400, 80)); },
       {false, false}},
      {"the switcher over a hidden Dock",
       [](DesktopState& s) {
         dockList(s).set("AXFrame", QRectF(0, 1080, 400, 80));
         // The switcher joins the same application as a second list, so each list has to be judged
         // by its own frame.
         s.applications.at(0).element->children.push_back(switcherList(QRectF(600, 400, 700, 200)));
       },
       {false, true}},
      {"the switcher and the Dock",
       [](DesktopState& s) {
         s.applications.at(0).element->children.push_back(switcherList(QRectF(600, 400, 700, 200)));
       },
       {true, true}},
      {"a list without a frame", [](DesktopState& s) { dockList(s).attributes.clear(); }, {false, false}},
      {"no Dock running", [](DesktopState& s) { s.applications.erase(s.applications.begin()); }, {false, false}},
      {"not trusted", [](DesktopState& s) { s.trusted = false; }, {false, false}},
      {"a followed dock", hideTreeDock, {true, false}, realDock(QRectF(900, 1000, 64, 64))},
      {"a followed dock that hid", [](DesktopState&) {}, {false, false}, realDock(QRectF(900, 1000, 64, 64), true)},
      {"a followed dock off every display", [](DesktopState&) {}, {false, false}, realDock(QRectF(900, 1100, 64, 64))},
      {"a followed dock without a place", [](DesktopState&) {}, {false, false}, realDock(std::nullopt)},
      {"a followed dock and no Dock in the tree",
       [](DesktopState& s) { s.applications.erase(s.applications.begin()); },
       {true, false},
       realDock(QRectF(900, 1000, 64, 64))},
      {"the switcher over a followed dock",
       [&](DesktopState& s) {
         hideTreeDock(s);
         s.applications.at(0).element->children.push_back(switcherList(QRectF(600, 400, 700, 200)));
       },
       {true, true},
       realDock(QRectF(900, 1000, 64, 64))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopState s = scene();
    c.change(s);
    desktop.setState(s);
    // Publishing nullopt matters too: it takes away the layout a previous case left behind.
    desktop.dockLayout().publish(c.followed);
    clock.advance(1);
    EXPECT_EQ(visibility.read(), c.expected);
  }
}

// Qt measures screens from where the virtual desktop begins, the Dock's frames from the
// primary screen's top left: a primary screen right of or below another one must neither
// hide a shown Dock nor show an auto-hidden one.
TEST_F(ShaderVisibilityTest, ScreensAreMeasuredFromThePrimaryScreenLikeTheDocksFrames) {
  // The shown frame has its centre at (200, 1040), the auto-hidden one at (200, 1120). Taken in
  // Qt's raw coordinates, the first would miss both screens when the primary begins at x 1280, as
  // the smaller one ends at y 1024; the second would land on a primary that begins at y 1080.
  const QRectF shown(0, 1000, 400, 80);
  const QRectF autoHidden(0, 1080, 400, 80);
  const QRect primary(0, 0, 1920, 1080);
  const struct {
    const char* name;
    std::vector<QRect> screens;  // Qt's global coordinates, the primary screen last
    QRectF dock;
    bool shown;
  } cases[] = {
      {"one screen", {primary}, shown, true},
      {"one screen, auto-hidden", {primary}, autoHidden, false},
      {"right of a smaller screen", {{0, 0, 1280, 1024}, primary.translated(1280, 0)}, shown, true},
      {"left of another screen", {{1920, 0, 1280, 1024}, primary}, shown, true},
      {"below another screen", {primary, primary.translated(0, 1080)}, shown, true},
      {"below another screen, auto-hidden", {primary, primary.translated(0, 1080)}, autoHidden, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint primaryTopLeft = c.screens.back().topLeft();
    // Built for each case, since the screens differ; the lambda refers to this iteration's locals,
    // which outlive it.
    ShaderVisibility layout(
        desktop.accessibility(), desktop.runningApplications(), desktop.dockLayout(),
        [&] { return boundsFromPrimaryScreen(c.screens, primaryTopLeft); }, clock);
    DesktopState s = scene();
    dockList(s).set("AXFrame", c.dock);
    desktop.setState(s);
    clock.advance(1);
    EXPECT_EQ(layout.read().dock, c.shown);
  }
}

TEST_F(ShaderVisibilityTest, ReadsTheTreeAtMostOnceIn2Milliseconds) {
  desktop.setState(scene());
  EXPECT_EQ(visibility.read(), (State{true, false}));
  DesktopState hidden = scene();
  dockList(hidden).set("AXFrame", QRectF(0, 1080, 400, 80));
  desktop.setState(hidden);
  // Reset after the first read, so that only the reads below are counted.
  desktop.resetReadCounts();

  // 1 ms after the first read the old answer still stands, although the Dock has already moved
  // away.
  clock.advance(0.001);
  EXPECT_EQ(visibility.read(), (State{true, false}));
  EXPECT_EQ(desktop.readCount("AXChildren"), 0u);
  // Now 2.5 ms after the read of the tree but only 1.5 ms after the reused answer, so reusing an
  // answer must not extend its life.
  clock.advance(0.0015);
  EXPECT_EQ(visibility.read(), (State{false, false}));
  EXPECT_EQ(desktop.readCount("AXChildren"), 1u);
}

// Only the pid differs in the second scene, so nothing remembered about the earlier process may
// keep the list from being found.
TEST_F(ShaderVisibilityTest, FindsARestartedDock) {
  desktop.setState(scene());
  EXPECT_TRUE(visibility.read().dock);
  DesktopState restarted = scene();
  restarted.applications.at(0).application.pid = 101;
  desktop.setState(restarted);
  clock.advance(1);
  EXPECT_TRUE(visibility.read().dock);
}

TEST_F(ShaderVisibilityTest, AnimationSurfacesFollowCommandTrustAndTheDock) {
  DesktopState hidden = scene();
  dockList(hidden).set("AXFrame", QRectF(0, 1080, 400, 80));
  // Two times run side by side here: `clock` ages the visibility's answer, while `now` is handed
  // to the surfaces and ages theirs. Both have to move before a change is seen.
  AnimationSurfaces surfaces(visibility, desktop.input(), desktop.trust());
  double now = 10;

  // Command held: visible without a look at the tree.
  hidden.modifierFlags = platform::kCommandModifier;
  desktop.setState(hidden);
  desktop.resetReadCounts();
  EXPECT_TRUE(surfaces.animationSurfaceVisible(now));
  EXPECT_EQ(desktop.readCount(), 0u);

  hidden.modifierFlags = 0;
  desktop.setState(hidden);
  clock.advance(1);
  EXPECT_FALSE(surfaces.animationSurfaceVisible(now += 1));

  // The Dock shows again: unseen within 0.1 s, seen after.
  desktop.setState(scene());
  // The clock's full second rules out the visibility's own reuse, so `now` alone holds the answer
  // back: 11.05 is too soon after the look at 11, 11.1 is not. The refused call in between doesn't
  // restart the wait.
  clock.advance(1);
  EXPECT_FALSE(surfaces.animationSurfaceVisible(now += 0.05));
  EXPECT_TRUE(surfaces.animationSurfaceVisible(now += 0.05));

  // Without trust nothing can be read, and the program animates as if seen while a
  // Dock runs; with no Dock at all there is nothing to be seen on.
  hidden.trusted = false;
  desktop.setState(hidden);
  clock.advance(1);
  EXPECT_TRUE(surfaces.animationSurfaceVisible(now += 1));

  // A followed real dock needs no trust: it is seen as its layout says.
  desktop.dockLayout().publish(realDock(QRectF(900, 1000, 64, 64), true));
  clock.advance(1);
  EXPECT_FALSE(surfaces.animationSurfaceVisible(now += 1));
  desktop.dockLayout().publish(realDock(QRectF(900, 1000, 64, 64)));
  clock.advance(1);
  EXPECT_TRUE(surfaces.animationSurfaceVisible(now += 1));
  desktop.dockLayout().publish(std::nullopt);

  // Trust is still missing, so this also shows that having no Dock outweighs the rule for an
  // unreadable tree. The followed layout had to be withdrawn first, or it would count as a dock.
  hidden.applications.clear();
  hidden.frontmost.reset();
  desktop.setState(hidden);
  clock.advance(1);
  EXPECT_FALSE(surfaces.animationSurfaceVisible(now += 1));
}

}  // namespace
}  // namespace kd
