// The switcher panels over a scripted stand-in app switcher: the gesture comes through
// the stand-in's input stream to the real tap thread, the switcher's list is found by the
// real notification thread and opening probe, and the clock's passes run only when a
// test says so.
#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/testing/OverlayScene.h"
#include "switcher/OpeningLayout.h"
#include "switcher/SwitcherSceneFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace kd::dock {
namespace {

using platform::DesktopState;
using platform::InputEvent;
using switcher::OpeningLayout;
using switcher::testing::buttonFrame;
using switcher::testing::SceneButton;
using testing::OverlayScene;
using testing::RecordingWindow;
using Type = InputEvent::Type;

constexpr std::uint64_t kCommand = platform::kCommandModifier;
const QRectF kPrimary(0, 0, 1440, 1100);

// Where the artwork sits over the button at `index` (screen coordinates, y up).
QRectF artworkOver(std::size_t index) {
  const QRectF b = buttonFrame(index);
  return {b.x(), 1100 - b.y() - b.height(), b.width(), b.height()};
}

platform::DesktopApplication running(std::int32_t pid, const std::string& path, const std::string& name) {
  return {platform::RunningApplication{
              .pid = pid, .bundleIdentifier = "test." + name, .bundlePath = path, .localizedName = name},
          std::nullopt};
}

struct Stage {
  explicit Stage(bool freshLayout = false) : scene(freshLayout) {
    scene.change([](DesktopState& s) { s.applications.push_back(running(201, "/Applications/Mail.app", "Mail")); });
  }

  std::unique_ptr<DockArtworkPanel> panel(const std::string& bundle) {
    return std::make_unique<DockArtworkPanel>(scene.clock, bundle, scene.artwork, PanelSurface::switcher, 1, 0,
                                              [](bool) {});
  }
  // Safari's switcher panel, tracking at 30 Hz.
  std::unique_ptr<DockArtworkPanel> trackedSafari() {
    auto safari = panel("/Applications/Safari.app");
    safari->track(30);
    return safari;
  }

  void post(const InputEvent& event) {
    scene.postToTap(event);
    QCoreApplication::processEvents();
  }
  void commandDown() {
    post({Type::flagsChanged, 55, kCommand, {}});
    scene.run(1.0 / 60);
  }
  void tab() { post({Type::keyDown, 48, kCommand, {}}); }
  void escape() { post({Type::keyDown, 53, kCommand, {}}); }
  void commandUp() { post({Type::flagsChanged, 55, 0, {}}); }
  void show(const std::vector<SceneButton>& buttons) {
    scene.change(
        [&](DesktopState& s) { switcher::testing::showSwitcher(s, switcher::testing::switcherList(buttons)); });
  }
  // Holds Command, presses Tab and shows the switcher with `buttons`.
  void openSwitcher(const std::vector<SceneButton>& buttons) {
    commandDown();
    tab();
    show(buttons);
  }
  void store(const std::string& bundle, const OpeningLayout& layout) {
    switcher::writeOpeningLayout(scene.defaults, bundle, layout);
  }
  // Delivers the queued calls the probe, the notification thread and the window binding
  // left for the clock, and nothing else.
  void deliverToClock() { QCoreApplication::sendPostedEvents(scene.clock.context(), QEvent::MetaCall); }
  // Holds Command, presses Tab and shows kButtons; `panel` is presented, then hidden
  // again with nothing left queued, the gesture still live.
  void presentThenHide(DockArtworkPanel& panel);
  // The stand-in switcher list.
  platform::AXElement switcherList() {
    for (const platform::AXElement& list : scene.clock.readDockLists()) {
      const platform::AXRead subrole = scene.system.desktop.accessibility().copyAttribute(list, "AXSubrole");
      if (const auto* text = subrole.as<std::string>(); text && *text == switcher::kSwitcherListSubrole) return list;
    }
    throw std::logic_error("no switcher list");
  }

  OverlayScene scene;
};

const std::vector<SceneButton> kButtons = {{"Finder"}, {"Safari", "3"}, {"Mail"}, {"Notes"}};

void Stage::presentThenHide(DockArtworkPanel& panel) {
  openSwitcher(kButtons);
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, 5000));
  scene.clock.cancelOpeningProbe();  // voids what the probe may still have queued
  deliverToClock();
  panel.cancelSwitcher();
  ASSERT_FALSE(panel.windowShown());
}

// Waits for a worker thread without running the main thread's queued calls.
bool waitWithoutEvents(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

TEST(DockSwitcher, ARememberedButtonIsRevealedInTheFirstResultWithoutMoving) {
  Stage stage;
  stage.store("/Applications/Safari.app", {1, buttonFrame(1), kPrimary, "3"});
  auto safari = stage.trackedSafari();
  const RecordingWindow& window = *stage.scene.windows.at(0);
  EXPECT_EQ(safari->artworkScreenFrame(), artworkOver(1));  // placed at start, hidden
  EXPECT_FALSE(safari->windowShown());
  const int frameChanges = window.frameChanges;

  stage.commandDown();
  EXPECT_TRUE(safari->windowShown());  // waiting over its button, painting nothing
  EXPECT_TRUE(safari->staged());
  stage.tab();
  stage.show(kButtons);
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  EXPECT_EQ(window.frameChanges, frameChanges);
  EXPECT_EQ(safari->artworkScreenFrame(), artworkOver(1));
}

TEST(DockSwitcher, AMovedButtonIsFoundMovedOverAndItsLayoutStored) {
  Stage stage;
  stage.store("/Applications/Safari.app", {1, buttonFrame(1), kPrimary, "3"});
  auto safari = stage.trackedSafari();
  stage.openSwitcher({{"Finder"}, {"Mail"}, {"Notes"}, {"Safari"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  EXPECT_EQ(safari->artworkScreenFrame(), artworkOver(3));
  EXPECT_EQ(switcher::readOpeningLayout(stage.scene.defaults, "/Applications/Safari.app"),
            OpeningLayout({3, buttonFrame(3), kPrimary, std::nullopt}));
}

TEST(DockSwitcher, TheGestureEndingHidesEverySwitcherPanelUntilTheNext) {
  for (const bool escape : {true, false}) {
    Stage stage;
    auto safari = stage.panel("/Applications/Safari.app");
    auto mail = stage.panel("/Applications/Mail.app");
    safari->track(30);
    mail->track(30);
    stage.openSwitcher(kButtons);
    ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible() && mail->isVisible(); }, 5000)) << escape;
    EXPECT_EQ(mail->artworkScreenFrame(), artworkOver(2));
    if (escape) {
      stage.escape();
    } else {
      stage.commandUp();
    }
    EXPECT_FALSE(safari->windowShown()) << escape;
    EXPECT_FALSE(mail->windowShown()) << escape;
    // The switcher still shows (it fades), the passes keep the panels hidden.
    stage.scene.run(0.2);
    EXPECT_FALSE(safari->windowShown()) << escape;
    EXPECT_FALSE(mail->windowShown()) << escape;
    if (!escape) continue;
    stage.tab();  // the next gesture, Command still held
    ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  }
}

TEST(DockSwitcher, CommandWithoutTabShowsNothing) {
  Stage stage;
  stage.store("/Applications/Safari.app", {1, buttonFrame(1), kPrimary, "3"});
  auto safari = stage.trackedSafari();
  stage.commandDown();
  stage.scene.run(0.5);
  EXPECT_TRUE(safari->windowShown());
  EXPECT_FALSE(safari->isVisible());
  stage.commandUp();
  stage.scene.run(1.0 / 60);
  EXPECT_FALSE(safari->windowShown());
}

TEST(DockSwitcher, SameNamedCopiesArePlacedByRecencyNotByTheOpening) {
  const struct {
    const char* name;
    std::int32_t frontmost;  // the copy active when the panel was made
    std::size_t button;
  } cases[] = {
      {"this copy most recent", 200, 1},
      {"this copy never activated", 202, 3},
  };
  for (const auto& c : cases) {
    Stage stage;
    stage.scene.change([&](DesktopState& s) {
      s.applications.push_back(running(202, "/Users/me/Safari.app", "Safari"));
      s.frontmost = c.frontmost;
    });
    auto safari = stage.panel("/Applications/Safari.app");
    EXPECT_FALSE(safari->openingTarget()) << c.name;
    safari->track(30);
    stage.openSwitcher({{"Finder"}, {"Safari"}, {"Mail"}, {"Safari"}});
    stage.scene.run(0.3);  // the probe and the observer pass it by; a pass places it
    ASSERT_TRUE(safari->isVisible()) << c.name;
    EXPECT_EQ(safari->artworkScreenFrame(), artworkOver(c.button)) << c.name;
  }
}

TEST(DockSwitcher, ReleasingTheLastSwitcherPanelStopsTheWatcher) {
  Stage stage;
  auto safari = stage.panel("/Applications/Safari.app");
  auto mail = stage.panel("/Applications/Mail.app");
  safari->track(30);
  mail->track(30);
  ASSERT_TRUE(stage.scene.clock.shortcuts().running());
  safari.reset();  // released without hide()
  EXPECT_TRUE(stage.scene.clock.shortcuts().running());
  mail.reset();
  EXPECT_FALSE(stage.scene.clock.shortcuts().running());
}

TEST(DockSwitcher, AnUnchangedLayoutIsWrittenOnce) {
  Stage stage;
  int writes = 0;
  QObject::connect(&stage.scene.defaults, &UserDefaults::changed, [&](const QString& name) {
    if (name.startsWith(QStringLiteral("Kaleidrop.switcherLayout."))) ++writes;
  });
  auto safari = stage.trackedSafari();
  stage.openSwitcher(kButtons);
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  stage.scene.run(0.5);  // every pass places the panel and remembers its layout
  EXPECT_EQ(writes, 1);
}

TEST(DockSwitcher, AStoredLayoutIsRestoredOnlyForTheSameScreensAndWithoutTheFreshSwitch) {
  const struct {
    const char* name;
    bool fresh;
    OpeningLayout stored;
    bool restored;
  } cases[] = {
      {"same primary screen", false, {1, buttonFrame(1), kPrimary, "3"}, true},
      {"primary one point wider", false, {1, buttonFrame(1), QRectF(0, 0, 1441, 1100), "3"}, false},
      {"negative index", false, {-1, buttonFrame(1), kPrimary, "3"}, false},
      {"empty tile", false, {1, QRectF(100, 350, 0, 100), kPrimary, "3"}, false},
      {"fresh layout", true, {1, buttonFrame(1), kPrimary, "3"}, false},
  };
  for (const auto& c : cases) {
    Stage stage(c.fresh);
    stage.store("/Applications/Safari.app", c.stored);
    auto safari = stage.trackedSafari();
    EXPECT_EQ(safari->artworkScreenFrame() == artworkOver(1), c.restored) << c.name;
    stage.commandDown();
    EXPECT_EQ(safari->preparedButton().has_value(), c.restored) << c.name;
    EXPECT_EQ(switcher::readOpeningLayout(stage.scene.defaults, "/Applications/Safari.app"),
              std::optional(c.stored))
        << c.name;  // left alone
    // The first presentation writes the layout it saw.
    stage.tab();
    stage.show(kButtons);
    ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000)) << c.name;
    EXPECT_EQ(switcher::readOpeningLayout(stage.scene.defaults, "/Applications/Safari.app"),
              OpeningLayout({1, buttonFrame(1), kPrimary, "3"}))
        << c.name;
  }
}

TEST(DockSwitcher, TheSwitchersWindowIsANewUnnamedDockWindowHoldingTheButton) {
  Stage stage;
  auto safari = stage.trackedSafari();
  const QRectF around(50, 300, 600, 200);
  stage.scene.change([&](DesktopState& s) {
    // Already on screen when Command goes down, and covering the buttons.
    s.windows.push_back({.number = 30, .ownerPid = 100, .layer = 20, .bounds = around});
  });
  stage.commandDown();
  stage.scene.change([&](DesktopState& s) {
    s.windows.push_back({.number = 31, .ownerPid = 100, .layer = 20, .bounds = around, .name = "Dock"});
    s.windows.push_back({.number = 32, .ownerPid = 100, .layer = 20, .bounds = QRectF(50, 300, 100, 100)});
    s.windows.push_back({.number = 33, .ownerPid = 100, .layer = 20, .bounds = around});
  });
  EXPECT_EQ(stage.scene.clock.nativeSwitcherWindow(buttonFrame(1)), 33u);
  EXPECT_EQ(stage.scene.clock.nativeSwitcherWindow(QRectF(60, 310, 50, 50)), 32u);

  // Asked once per pass: a change within the pass is seen on the next.
  EXPECT_TRUE(stage.scene.clock.switcherWindowVisible(33));
  stage.scene.change([&](DesktopState& s) { s.windows.back().alpha = 0; });
  EXPECT_TRUE(stage.scene.clock.switcherWindowVisible(33));
  stage.scene.run(1.0 / 60);
  EXPECT_FALSE(stage.scene.clock.switcherWindowVisible(33));
}

// A panel whose switcher the tree stops showing stays up while the switcher's window is
// on screen, and goes once Command is up even if that window still fades.
TEST(DockSwitcher, APanelFollowsTheSwitchersWindowOnlyWhileCommandIsHeld) {
  Stage stage;
  auto safari = stage.trackedSafari();
  stage.commandDown();
  stage.scene.change([&](DesktopState& s) {
    s.windows.push_back({.number = 33, .ownerPid = 100, .layer = 20, .bounds = QRectF(50, 300, 600, 200)});
  });
  stage.tab();
  stage.show(kButtons);
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  QCoreApplication::processEvents();  // the deferred window binding
  stage.scene.change([](DesktopState& s) { switcher::testing::showSwitcher(s, std::nullopt); });
  stage.scene.run(0.1);
  EXPECT_TRUE(safari->isVisible());
  EXPECT_TRUE(safari->dismissalIsActive());
  stage.scene.change([](DesktopState& s) { s.modifierFlags = 0; });
  stage.scene.run(1.0 / 60);
  EXPECT_FALSE(safari->windowShown());
}

TEST(DockSwitcher, TheOpeningProbeTicksAtOnceInAChordLaterOtherwiseAndStopsAfterItsTime) {
  std::chrono::steady_clock::duration firstTick[2];
  for (const bool chord : {true, false}) {
    Stage stage;
    auto safari = stage.trackedSafari();
    auto& desktop = stage.scene.system.desktop;
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.scene.clock.shortcuts().tapAvailable(); }, 5000));
    ASSERT_TRUE(safari->openingTarget());
    if (chord) {
      stage.tab();  // arms the probe in fast mode
    } else {
      stage.scene.change([](DesktopState& s) { s.modifierFlags = kCommand; });
    }
    const auto armed = std::chrono::steady_clock::now();
    desktop.resetReadCounts();
    stage.scene.clock.armOpeningProbe(stage.scene.now(), stage.scene.screens.list.front());
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.positionQueries() > 0; }, 5000)) << chord;
    firstTick[chord] = std::chrono::steady_clock::now() - armed;
    // Never before 0.1 s without a chord; with one at once, which a loaded machine may
    // delay, though hardly past the later start.
    if (!chord) {
      EXPECT_GE(firstTick[chord], std::chrono::milliseconds(100));
    }
    stage.scene.system.clock.advance(0.3);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::size_t after = desktop.positionQueries();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(desktop.positionQueries(), after) << chord;
  }
  EXPECT_LT(firstTick[true], firstTick[false]);
}

TEST(DockSwitcher, TheObserverAloneBringsTheSwitcherToThePanels) {
  Stage stage;
  auto safari = stage.trackedSafari();
  stage.commandDown();
  stage.tab();
  stage.scene.clock.cancelOpeningProbe();
  stage.show(kButtons);
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  EXPECT_EQ(safari->artworkScreenFrame(), artworkOver(1));
}

TEST(DockSwitcher, AWindowBindingScheduledInAnOlderGestureDoesNothing) {
  for (const bool newerGesture : {false, true}) {
    Stage stage;
    auto safari = stage.trackedSafari();
    stage.openSwitcher(kButtons);
    ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000)) << newerGesture;
    stage.scene.clock.cancelOpeningProbe();
    stage.deliverToClock();  // the first binding finds no switcher window
    stage.scene.change([&](DesktopState& s) {
      s.windows.push_back({.number = 33, .ownerPid = 100, .layer = 20, .bounds = QRectF(50, 300, 600, 200)});
    });
    stage.scene.run(1.0 / 60);  // the pass over the verified button schedules the binding again
    if (newerGesture) {
      stage.scene.postToTap({Type::keyDown, 53, kCommand, {}});
      stage.scene.postToTap({Type::keyDown, 48, kCommand, {}});
      ASSERT_TRUE(stage.scene.clock.switcherGestureLive());
    }
    stage.scene.system.desktop.resetReadCounts();
    stage.deliverToClock();
    // Binding asks the window server for the Dock's windows.
    EXPECT_EQ(stage.scene.system.desktop.windowQueries(), newerGesture ? 0u : 1u) << newerGesture;
  }
}

TEST(DockSwitcher, TheObserverDropsNotificationsOfAnOlderGestureOrAnOlderDock) {
  const struct {
    const char* name;
    std::int32_t pidShift;
    std::uint64_t openingShift;
    bool presented;
  } cases[] = {
      {"this gesture, this Dock", 0, 0, true},
      {"an older gesture", 0, 1, false},
      {"an older Dock", -1, 0, false},
  };
  for (const auto& c : cases) {
    Stage stage;
    auto safari = stage.trackedSafari();
    stage.presentThenHide(*safari);
    auto& clock = stage.scene.clock;
    clock.switcherNotified(stage.switcherList(), clock.dockRoot()->pid + c.pidShift,
                           clock.shortcuts().opening() - c.openingShift);
    EXPECT_EQ(safari->isVisible(), c.presented) << c.name;
  }
}

TEST(DockSwitcher, ASelectionChangeReachesThePanelsThroughTheObserverAlone) {
  Stage stage;
  auto safari = stage.trackedSafari();
  stage.presentThenHide(*safari);
  // No pass runs and no probe is armed: only the notification thread can present.
  stage.scene.change([](DesktopState& s) {
    switcher::testing::dockElement(s).children.back().selectedChildren = std::vector<std::size_t>{2};
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible(); }, 5000));
  EXPECT_EQ(safari->artworkScreenFrame(), artworkOver(1));
}

TEST(DockSwitcher, ReArmingTheOpeningProbeVoidsTheOlderProbesQueuedResults) {
  for (const bool rearmed : {false, true}) {
    Stage stage;
    auto safari = stage.trackedSafari();
    stage.presentThenHide(*safari);
    auto& clock = stage.scene.clock;
    const OverlayScreen screen = stage.scene.screens.list.front();
    clock.armOpeningProbe(stage.scene.now(), screen);  // fast mode: finds the list on its first tick
    ASSERT_TRUE(waitWithoutEvents([&] { return !clock.openingProbeRunning(); })) << rearmed;
    if (rearmed) {
      stage.scene.change([](DesktopState& s) { switcher::testing::showSwitcher(s, std::nullopt); });
      clock.armOpeningProbe(stage.scene.now(), screen);  // finds nothing
    }
    stage.deliverToClock();
    EXPECT_EQ(safari->isVisible(), !rearmed) << rearmed;
    clock.cancelOpeningProbe();
  }
}

TEST(DockSwitcher, TwoPanelsOnOneSwitcherWindowAskTheWindowServerOncePerPass) {
  Stage stage;
  auto safari = stage.panel("/Applications/Safari.app");
  auto mail = stage.panel("/Applications/Mail.app");
  safari->track(30);
  mail->track(30);
  stage.commandDown();
  stage.scene.change([&](DesktopState& s) {
    s.windows.push_back({.number = 33, .ownerPid = 100, .layer = 20, .bounds = QRectF(50, 300, 600, 200)});
  });
  stage.tab();
  stage.show(kButtons);
  ASSERT_TRUE(QTest::qWaitFor([&] { return safari->isVisible() && mail->isVisible(); }, 5000));
  stage.deliverToClock();  // both bind to window 33
  stage.scene.change([](DesktopState& s) { switcher::testing::showSwitcher(s, std::nullopt); });
  for (int pass = 0; pass < 3; ++pass) {
    stage.scene.system.desktop.resetReadCounts();
    stage.scene.run(1.0 / 60);
    EXPECT_TRUE(safari->dismissalIsActive() && mail->dismissalIsActive()) << pass;
    EXPECT_EQ(stage.scene.system.desktop.windowQueries(), 1u) << pass;
  }
}

// The switcher lists same-named copies most recently active first: the panel's button
// follows activations, and a copy launching or quitting makes it look again.
TEST(DockSwitcher, TheSameNamedButtonFollowsActivationsAndTheRunningCopies) {
  Stage stage;
  stage.scene.change([&](DesktopState& s) {
    s.applications.push_back(running(202, "/Users/me/Safari.app", "Safari"));
    s.frontmost = 200;
  });
  auto safari = stage.trackedSafari();
  stage.scene.run(1.0 / 60);  // finds the Dock
  stage.show({{"Finder"}, {"Safari"}, {"Mail"}, {"Safari"}});
  const auto square = [](std::size_t index) { return std::optional(tileSquare(buttonFrame(index), 1100, false)); };
  const auto button = [&]() -> std::optional<QRectF> {
    const auto interaction = safari->nativeInteraction();
    return interaction ? std::optional(interaction->frame) : std::nullopt;
  };
  const struct {
    const char* step;
    std::function<void(DesktopState&)> change;
    std::optional<QRectF> expected;
  } steps[] = {
      {"this copy active", [](DesktopState&) {}, square(1)},
      {"the other copy activated", [](DesktopState& s) { s.frontmost = 202; }, square(3)},
      {"this copy activated again", [](DesktopState& s) { s.frontmost = 200; }, square(1)},
      {"the other copy quit, its button still shown",
       [](DesktopState& s) { std::erase_if(s.applications, [](const auto& a) { return a.application.pid == 202; }); },
       std::nullopt},
  };
  for (const auto& step : steps) {
    stage.scene.change(step.change);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button() == step.expected; }, 2000)) << step.step;
  }
}

}  // namespace
}  // namespace kd::dock
