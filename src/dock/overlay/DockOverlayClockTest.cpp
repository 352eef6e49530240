#include "dock/testing/OverlayScene.h"
#include "testing/EventLoopWatchdog.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kd::dock {
namespace {

using platform::DesktopState;
using testing::OverlayScene;

TEST(DockOverlay, APanelSitsOnItsTileAndMovesItsWindowOnlyOnChange) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track(30);
  EXPECT_EQ(scene.link->hz, 60);
  scene.run(1);
  ASSERT_TRUE(panel->isVisible());
  // The 64-point tile at (10, 1008) on version 26: 0.94 × 64 + 2 = 62.16 → 62 points
  // around (42, 1100 − 1040 − 5), in the bottom strip of the screen.
  EXPECT_EQ(panel->artworkScreenFrame(), QRectF(11, 24, 62, 62));
  const auto& window = *scene.windows.at(0);
  // The window holds the artwork and no more.
  EXPECT_EQ(window.frame, QRect(11, 1100 - 24 - 62, 62, 62));
  EXPECT_EQ(window.artwork, QRectF(0, 0, 62, 62));
  EXPECT_EQ(window.level, 21);
  EXPECT_EQ(window.frameChanges, 1);
  EXPECT_EQ(window.levelChanges, 1);
  EXPECT_EQ(window.holeChanges, 1);  // Safari's badge "3"
  EXPECT_EQ(panel->nativeInteraction()->frame, QRectF(11.92, 1100 - 1040 - 30.08, 60.16, 60.16));
}

// A real dock that slides its icons out of sight moves them on every frame: the artwork
// follows on every frame, a quarter of a frame ahead, and leaves once the icon is out of
// sight.
TEST(DockOverlay, APanelFollowsARealDocksSlideOnEveryFrame) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track(30);
  platform::DockLayout dock;
  dock.items.push_back({"", "/Applications/Safari.app", "Safari", QRectF(100, 1030, 48, 48), std::nullopt});
  scene.system.desktop.dockLayout().publish(dock);
  scene.run(0.5);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->artworkScreenFrame(), QRectF(100, 1100 - 1030 - 48, 48, 48));

  const platform::DockSlide slide{scene.now(), true, 0.25, 70};
  dock.slide = slide;
  scene.system.desktop.dockLayout().publish(dock);
  for (int frame = 1; frame <= 12; ++frame) {
    scene.run(1.0 / 60);
    const double offset = slide.offset(scene.now() + 1.0 / 240);
    EXPECT_EQ(panel->artworkScreenFrame(), QRectF(100, 1100 - 1030 - 48 - offset, 48, 48)) << frame;
  }
  scene.run(0.1);
  EXPECT_FALSE(panel->isVisible());
}

// The stand-in's accessibility, with an observer that takes `delay` to be made, as a
// Dock that answers slowly does.
class SlowObservers final : public platform::Accessibility {
 public:
  SlowObservers(platform::Accessibility& inner, std::chrono::milliseconds delay) : inner_(inner), delay_(delay) {}

  platform::AXElement applicationElement(std::int32_t pid) override { return inner_.applicationElement(pid); }
  void setMessagingTimeout(const platform::AXElement& e, double s) override { inner_.setMessagingTimeout(e, s); }
  platform::AXRead copyAttribute(const platform::AXElement& e, std::string_view a) override {
    return inner_.copyAttribute(e, a);
  }
  void readAttribute(const platform::AXElement& e, std::string_view a, platform::AXRead& into) override {
    inner_.readAttribute(e, a, into);
  }
  platform::AXMultiRead copyAttributes(const platform::AXElement& e, std::span<const std::string_view> a) override {
    return inner_.copyAttributes(e, a);
  }
  platform::AXError attributeValueCount(const platform::AXElement& e, std::string_view a, std::size_t& n) override {
    return inner_.attributeValueCount(e, a, n);
  }
  platform::AXRead copyAttributeValues(const platform::AXElement& e, std::string_view a, std::size_t i,
                                       std::size_t n) override {
    return inner_.copyAttributeValues(e, a, i, n);
  }
  platform::AXRead elementAtPosition(const platform::AXElement& e, QPointF p) override {
    return inner_.elementAtPosition(e, p);
  }
  std::unique_ptr<platform::AXObserver> createObserver(std::int32_t pid,
                                                       platform::AXNotificationHandler handler) override {
    ++asked;
    std::this_thread::sleep_for(delay_);
    return inner_.createObserver(pid, std::move(handler));
  }

  std::atomic<int> asked{0};

 private:
  platform::Accessibility& inner_;
  std::chrono::milliseconds delay_;
};

// Finding the Dock starts its notification thread; however long that takes to register,
// the passes go on without waiting for it.
TEST(DockOverlay, ASlowDockNeverHoldsUpTheMainThread) {
  using namespace std::chrono_literals;
  OverlayScene scene;
  const platform::DesktopServices& real = scene.system.system.desktop;
  SlowObservers slow(real.accessibility, 1500ms);
  auto* link = new testing::ManualLink;
  DockOverlayClock clock(OverlayServices{{slow, real.runningApplications, real.input, real.windows, real.trust,
                                          real.motion, real.version, real.automation, real.workspace, real.dockLayout},
                                         scene.system.clock,
                                         scene.screens,
                                         scene.alignment,
                                         [](PanelArtwork&) { return std::make_unique<testing::RecordingWindow>(); }},
                         std::unique_ptr<DisplayLink>(link));
  DockArtworkPanel panel(clock, "/Applications/Safari.app", scene.artwork, PanelSurface::dock, 1, 0, [](bool) {});
  panel.track(30);

  kd::testing::EventLoopWatchdog watchdog;
  for (int frame = 1; frame <= 30; ++frame) {
    scene.system.clock.set(scene.start + frame / 60.0);
    link->callback(scene.now(), scene.now() + 1.0 / 60);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return slow.asked.load() > 0; }, 5000));
  EXPECT_TRUE(panel.isVisible());
  // Waiting for the registration held the thread for a whole second; a busy machine alone
  // can hold a sanitized test for several hundred milliseconds.
  EXPECT_LT(watchdog.longestStall(), 900ms);
}

// A panel whose artwork moves asks for passes at its drawing rate; one whose artwork has
// stood still for a second is placed at the resting rate, as if none were visible.
TEST(DockOverlay, PassesRunAtTheVisiblePanelsRateAndOnEveryFrameNearTheDock) {
  const struct {
    const char* name;
    const char* bundle;  // Preview is not in the Dock, so its panel stays hidden
    double hz;
    bool moving;  // each drawing step shows new artwork
    QPointF pointer;
    bool button;
    int passes;   // in one second of 60 Hz frames after the first
    double pace;  // ticks a second the link is asked for: no tick that could not be a pass
  } cases[] = {
      {"nothing visible", "/Applications/Preview.app", 30, true, {720, 300}, false, 12, 12},
      // 1/24 s is two and a half frames: every third frame.
      {"a visible 24 Hz panel", "/Applications/Safari.app", 24, true, {720, 300}, false, 20, 24},
      {"a visible 30 Hz panel", "/Applications/Safari.app", 30, true, {720, 300}, false, 30, 30},
      {"a visible panel at rest", "/Applications/Safari.app", 30, false, {720, 300}, false, 12, 12},
      {"pointer near the bottom", "/Applications/Preview.app", 30, true, {720, 1000}, false, 60, 60},
      {"pointer near the left", "/Applications/Preview.app", 30, true, {100, 300}, false, 60, 60},
      {"pointer near the top", "/Applications/Preview.app", 30, true, {720, 100}, false, 12, 12},
      {"button down", "/Applications/Preview.app", 30, true, {720, 300}, true, 60, 60},
  };
  for (const auto& c : cases) {
    OverlayScene scene;
    scene.change([&](DesktopState& s) {
      s.pointer = c.pointer;
      s.leftButton = c.button;
    });
    int draws = 0;
    DockArtworkPanel* shown = nullptr;
    DockArtworkPanel panel(scene.clock, c.bundle, scene.artwork, PanelSurface::dock, 1, 0, [&](bool) {
      ++draws;
      if (c.moving && shown) shown->redisplay();
    });
    shown = &panel;
    panel.track(c.hz);
    scene.run(1);
    scene.system.desktop.resetReadCounts();
    draws = 0;
    scene.run(1);
    // Each pass reads the subrole of the Dock's one list; each search for the missing
    // tile reads it too, with the URLs of the two tiles.
    auto& desktop = scene.system.desktop;
    const double passes =
        static_cast<double>(desktop.readCount("AXSubrole")) - static_cast<double>(desktop.readCount("AXURL")) / 2.0;
    EXPECT_NEAR(passes, c.passes, 1) << c.name;
    EXPECT_EQ(scene.link->hz, c.pace) << c.name;
    if (panel.isVisible()) {
      EXPECT_NEAR(draws, std::min(c.hz, 1.0 * c.passes), 1) << c.name;
    }
  }
}

// Paced at the resting rate, ticks that come a little late or early are each a pass:
// none is lost to the gate meant for ticks on every display frame.
TEST(DockOverlay, PacedTicksAreEachAPassDespiteJitter) {
  OverlayScene scene;
  DockArtworkPanel* shown = nullptr;
  DockArtworkPanel panel(scene.clock, "/Applications/Safari.app", scene.artwork, PanelSurface::dock, 1, 0,
                         [&shown](bool) { shown->redisplay(); });
  shown = &panel;
  panel.track(30);
  scene.run(1);
  ASSERT_EQ(scene.clock.pace(), 30);
  scene.system.desktop.resetReadCounts();
  double at = scene.now();
  for (int i = 0; i < 30; ++i) {
    at += i % 2 == 0 ? 1.0 / 30 + 0.004 : 1.0 / 30 - 0.004;
    scene.system.clock.set(at);
    scene.link->callback(at, at + 1.0 / 30);
  }
  auto& desktop = scene.system.desktop;
  EXPECT_NEAR(desktop.readCount("AXSubrole") - desktop.readCount("AXURL") / 2.0, 30, 0.5);
}

TEST(DockOverlay, FollowingLastsAfterThePointerLeavesTheEdge) {
  OverlayScene scene;
  DockArtworkPanel panel(scene.clock, "/Applications/Preview.app", scene.artwork, PanelSurface::dock, 1, 0,
                         [](bool) {});
  panel.track();
  scene.change([](DesktopState& s) { s.pointer = {720, 1000}; });
  scene.run(0.5);
  scene.change([](DesktopState& s) { s.pointer = {720, 300}; });
  scene.system.desktop.resetReadCounts();
  scene.run(0.5);  // 0.55 s of every frame, less the one that saw the pointer leave
  auto& desktop = scene.system.desktop;
  EXPECT_NEAR(desktop.readCount("AXSubrole") - desktop.readCount("AXURL") / 2.0, 30, 1);
  scene.run(0.1);
  desktop.resetReadCounts();
  scene.run(1);
  EXPECT_NEAR(desktop.readCount("AXSubrole") - desktop.readCount("AXURL") / 2.0, 12, 1);
  EXPECT_EQ(scene.link->hz, 12);
  // The first tick that finds the pointer near the edge again asks for every frame.
  scene.change([](DesktopState& s) { s.pointer = {720, 1000}; });
  scene.run(1.0 / 60);
  EXPECT_EQ(scene.link->hz, 60);
}

TEST(DockOverlay, ReadsOfTheTreeStayWithinTheirBudgets) {
  OverlayScene scene;
  auto safari = scene.safariPanel();
  DockArtworkPanel missing(scene.clock, "/Applications/Preview.app", scene.artwork, PanelSurface::dock, 1, 0,
                           [](bool) {});
  safari->track();
  missing.track();
  scene.change([](DesktopState& s) { s.pointer = {720, 1000}; });  // a pass on every frame
  scene.run(0.5);
  scene.system.desktop.resetReadCounts();
  scene.run(3);
  auto& desktop = scene.system.desktop;
  // 180 passes: the Dock's children once each, the tile's at most every 0.12 s.
  EXPECT_LE(desktop.readCount("AXChildren"), 180 + 3 / 0.12 + 2 * 3 / 0.3 + 2);
  EXPECT_GE(desktop.readCount("AXChildren"), 180u);
  EXPECT_LE(desktop.readCount("AXStatusLabel"), 3 / 0.12 + 1);
  EXPECT_LE(desktop.readCount("AXOrientation"), 3 / 0.25 + 1);
  // The missing tile is searched for every 0.3 s, over both Dock tiles.
  EXPECT_LE(desktop.readCount("AXURL"), 2 * (3 / 0.3 + 1));
  EXPECT_GE(desktop.readCount("AXURL"), 2 * (3 / 0.3 - 1));
}

TEST(DockOverlay, ARestartedDockIsFoundWithinThreeTenthsOfASecond) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track();
  scene.change([](DesktopState& s) { s.pointer = {720, 1000}; });
  scene.run(1);
  ASSERT_TRUE(panel->isVisible());
  scene.change([](DesktopState& s) { s.applications.at(0).application.pid = 101; });
  scene.run(1.0 / 60);
  EXPECT_FALSE(panel->isVisible());  // its old tile is gone
  const double restarted = scene.now();
  while (!panel->isVisible() && scene.now() - restarted < 1) scene.run(1.0 / 60);
  EXPECT_LE(scene.now() - restarted, 0.3 + 1.0 / 60 + 1e-9);
  EXPECT_EQ(scene.clock.dockRoot()->pid, 101);
}

TEST(DockOverlay, TheBadgeHoleIsRebuiltOnlyWhenItsInputsChange) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track();
  scene.run(1);
  const auto& window = *scene.windows.at(0);
  ASSERT_EQ(window.holeChanges, 1);
  const QRectF hole = *window.hole;
  scene.alignment.setPoints(5);
  scene.run(0.2);
  EXPECT_EQ(window.holeChanges, 2);
  EXPECT_NEAR(window.hole->y(), hole.y() + 5, 1e-9);  // 5 screen points lower
  scene.change([&](DesktopState& s) { scene.safariTile(s).set("AXStatusLabel", platform::AXValue()); });
  scene.run(0.2);
  EXPECT_EQ(window.holeChanges, 3);
  EXPECT_FALSE(window.hole);
}

// Drawing steps may end panels, their own included, in the middle of a pass.
TEST(DockOverlay, PanelsEndedByADrawingStepLeaveTheClockSafely) {
  OverlayScene scene;
  std::unique_ptr<DockArtworkPanel> mail;
  std::unique_ptr<DockArtworkPanel> safari = scene.safariPanel([&](bool) {
    mail.reset();
    safari.reset();
  });
  mail = std::make_unique<DockArtworkPanel>(scene.clock, "/Applications/Mail.app", scene.artwork, PanelSurface::dock, 1,
                                            0, [](bool) {});
  safari->track();
  mail->track();
  scene.run(0.2);
  EXPECT_FALSE(safari);
  EXPECT_FALSE(mail);
  EXPECT_FALSE(scene.clock.hasTrackingPanels());
  EXPECT_FALSE(scene.clock.linkRunning());
}

TEST(DockOverlay, ASilentLinkHandsOverToTheFallbackTimer) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track();
  scene.system.clock.advance(0.1);  // no frame came
  QTRY_VERIFY_WITH_TIMEOUT(scene.clock.fallbackRunning(), 2000);
  QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 2000);
  scene.run(1.0 / 60);
  EXPECT_FALSE(scene.clock.fallbackRunning());
}

TEST(DockOverlay, DockWindowsAreTheDocksOnScreenWindowsAtItsLevel) {
  OverlayScene scene;
  EXPECT_TRUE(scene.clock.dockWindows().empty());  // no Dock observed yet
  auto panel = scene.safariPanel();
  panel->track();
  scene.run(0.1);
  const auto windows = scene.clock.dockWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows.front().number, 7u);
}

}  // namespace
}  // namespace kd::dock
