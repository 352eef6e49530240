// The overlay panels over the stand-in Dock of DockSceneFixture.h (Safari's 64-point
// tile with badge "3" at (10, 1008), Mail's beside it) on a 1440 × 1100 primary screen,
// with windows that record what the panels ask of them and a display link that ticks
// only when the test says so, on the stand-in system's manual clock.
#pragma once

#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockOverlayClock.h"
#include "platform/DockSceneFixture.h"
#include "platform/desktop/StandInSystem.h"
#include "testing/TestFolder.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <vector>

namespace kd::dock::testing {

struct RecordingWindow final : PanelWindow {
  void setGlobalFrame(const QRect& f) override {
    frame = f;
    ++frameChanges;
  }
  void setLevel(int l) override {
    level = l;
    ++levelChanges;
  }
  void placeArtwork(const QRectF& rect) override { artwork = rect; }
  void setBadgeHole(const std::optional<QRectF>& h) override {
    hole = h;
    ++holeChanges;
  }
  void display() override { ++displays; }
  void orderFront() override { shown = true; }
  void orderOut() override { shown = false; }
  bool isShown() const override { return shown; }

  QRect frame;
  int level = 0;
  QRectF artwork;
  std::optional<QRectF> hole;
  int frameChanges = 0, levelChanges = 0, holeChanges = 0, displays = 0;
  bool shown = false;
  PanelArtwork* painted = nullptr;  // what the window paints
};

struct FixedScreens final : ScreenList {
  std::span<const OverlayScreen> screens() const override { return list; }
  platform::Subscription onChange(std::function<void()>) override { return {}; }
  std::vector<OverlayScreen> list{{QRectF(0, 0, 1440, 1100), 1, 60}};
};

struct ManualLink final : DisplayLink {
  void start(const OverlayScreen&, double rate, std::function<void(double, double)> tick) override {
    hz = rate;
    callback = std::move(tick);
  }
  void stop() override { callback = nullptr; }
  // Recorded only: the test decides when frames come.
  void setRate(double rate) override { hz = rate; }
  double hz = 0;
  std::function<void(double, double)> callback;
};

struct NoArtwork final : PanelArtwork {
  void paint(QPainter&, const QRectF&) override {}
};

class OverlayScene {
 public:
  // `freshSwitcherLayout`: as with "--switcher-lab-fresh-layout".
  explicit OverlayScene(bool freshSwitcherLayout = false)
      : system(folder.path(), "26.1"),
        defaults(folder.file("defaults.json")),
        alignment(defaults),
        link(new ManualLink),
        clock(OverlayServices{system.system.desktop, system.clock, screens, alignment,
                              [this](PanelArtwork& shown) {
                                auto window = std::make_unique<RecordingWindow>();
                                window->painted = &shown;
                                windows.push_back(window.get());
                                return window;
                              },
                              &defaults, freshSwitcherLayout},
              std::unique_ptr<DisplayLink>(link)) {
    platform::DesktopState state = platform::parseDesktopState(platform::testing::kDockScene);
    state.pointer = {720, 300};  // far from every Dock edge
    system.desktop.setState(state);
  }

  // Changes the stand-in desktop.
  template <class Change>
  void change(Change&& edit) {
    platform::DesktopState state = system.desktop.state();
    edit(state);
    system.desktop.setState(std::move(state));
  }
  platform::AXNode& safariTile(platform::DesktopState& s) {
    return s.applications.at(0).element->children.at(0).children.at(0);
  }

  // A panel over Safari's tile.
  std::unique_ptr<DockArtworkPanel> safariPanel(
      std::function<void(bool)> draw = [](bool) {}, PanelSurface surface = PanelSurface::dock) {
    return std::make_unique<DockArtworkPanel>(clock, "/Applications/Safari.app", artwork, surface, 1, 0,
                                              std::move(draw));
  }

  // Display frames of 1/60 s for `seconds`.
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
      system.clock.set(start + static_cast<double>(++frames) / 60.0);
      if (link->callback) link->callback(system.clock.mediaTime(), system.clock.mediaTime() + 1.0 / 60);
    }
    // The Dock's notification thread reads the Dock once as it starts: done before a test
    // counts the reads of its passes.
    for (QDeadlineTimer deadline(10000); clock.dockObserverScanning() && !deadline.hasExpired();) {
      QThread::msleep(1);
    }
  }
  double now() const { return system.clock.mediaTime(); }
  // One event of the stand-in's input stream, posted once the switcher shortcuts' tap
  // listens and handled by the tap before this returns; what the tap hands the main
  // thread stays queued.
  void postToTap(const platform::InputEvent& event) {
    clock.shortcuts().waitUntilTapListens();
    system.desktop.postEvent(event);
    clock.shortcuts().waitForTap();
  }

  kd::testing::TestFolder folder;
  platform::StandInSystem system;
  UserDefaults defaults;
  DockBadgeAlignment alignment;
  FixedScreens screens;
  NoArtwork artwork;
  std::vector<RecordingWindow*> windows;
  ManualLink* link;
  DockOverlayClock clock;
  double start = 1000;
  long frames = 0;
};

}  // namespace kd::dock::testing
