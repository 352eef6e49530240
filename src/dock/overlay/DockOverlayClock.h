// The one clock that drives every tracked overlay panel. It ticks with the display of
// the screen under the pointer and runs a placement pass when one is due: on every
// frame while something can move the Dock (the pointer near a Dock edge, the mouse
// button down), else at the highest rate of the visible panels whose artwork moves
// (12 Hz when none does),
// and then the link itself is slowed to that rate, so the program is not woken for
// frames that could not be passes.
// A pass reads the Dock's top-level children once for all panels; a real dock's new
// layout gets a pass at once. A timer at the same
// rate takes over when the display link falls silent; a 240 Hz timer samples tiles
// that a drag resizes. Main thread only; the composition makes one.
#pragma once

#include "dock/overlay/OverlaySurfaces.h"
#include "platform/DesktopServices.h"
#include "platform/MediaTime.h"
#include "switcher/OpeningProbe.h"
#include "switcher/SwitcherShortcuts.h"

#include <QTimer>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QObject;
class QThread;

namespace kd {
class UserDefaults;
}

namespace kd::dock {

class DockArtworkPanel;
class DockBadgeAlignment;

// What the clock and its panels use of the machine.
struct OverlayServices {
  platform::DesktopServices desktop;
  const platform::Clock& clock;
  ScreenList& screens;
  DockBadgeAlignment& badgeAlignment;
  // Makes the window of a new panel that shows `artwork`.
  std::function<std::unique_ptr<PanelWindow>(PanelArtwork& artwork)> makeWindow;
  // Where the switcher panels remember their buttons' places; none: nowhere.
  UserDefaults* switcherLayouts = nullptr;
  // Start without the remembered places ("--switcher-lab-fresh-layout"); new ones are
  // still written.
  bool freshSwitcherLayout = false;
};

// A display link made of a precise timer at the screen's rate; its frames are timed by
// `clock`.
class TimerDisplayLink final : public DisplayLink {
 public:
  explicit TimerDisplayLink(const platform::Clock& clock);
  void start(const OverlayScreen& screen, double hz, std::function<void(double, double)> tick) override;
  void stop() override;
  void setRate(double hz) override;

 private:
  const platform::Clock& clock_;
  QTimer timer_;
  double interval_ = 1.0 / 60;
  std::function<void(double, double)> tick_;
};

class DockOverlayClock {
 public:
  // `link` paces the passes; by default a TimerDisplayLink.
  explicit DockOverlayClock(OverlayServices services, std::unique_ptr<DisplayLink> link = nullptr);
  ~DockOverlayClock();
  DockOverlayClock(const DockOverlayClock&) = delete;
  DockOverlayClock& operator=(const DockOverlayClock&) = delete;

  const OverlayServices& services() const { return services_; }

  // Panels join when they start tracking and leave when they hide or are destroyed,
  // also in the middle of a pass.
  void join(DockArtworkPanel& panel);
  void leave(DockArtworkPanel& panel);

  // Runs the display link of `screen`.
  void use(const OverlayScreen& screen);
  // Stops the link and the timers; the screen stays.
  void stopDisplayClocks();
  // Arms the one-shot check that the link ticks.
  void checkDisplayClock();
  // The display link's callback.
  void tick(double timestamp, double targetTimestamp);
  // One tick's work at media time `now`.
  void update(double now);
  // Starts sampling dragged tiles at 240 Hz.
  void startDragTracking();

  // The Dock's on-screen windows at its level; empty when no Dock is observed.
  std::vector<platform::WindowInfo> dockWindows() const;
  // The Dock's top-level children; empty when no Dock runs.
  std::vector<platform::AXElement> readDockLists() const;

  std::optional<platform::AXElement> dockRoot() const { return dockRoot_; }
  double displayInterval() const { return displayInterval_; }
  // One frame of the screen the link follows, however slowly the passes are paced.
  double frameInterval() const;
  bool tracksEdgePointer() const { return tracksEdgePointer_; }
  double restingHz() const { return restingHz_; }
  bool linkRunning() const { return linkRunning_; }
  // Ticks a second the link and the fallback timer are asked for.
  double pace() const { return pace_; }
  bool fallbackRunning() const { return fallback_.isActive(); }
  bool dragTracking() const { return dragTimer_.isActive(); }
  std::optional<OverlayScreen> display() const { return display_; }
  bool hasTrackingPanels() const;

  // ---- the app switcher

  switcher::SwitcherShortcuts& shortcuts() { return shortcuts_; }
  // A main-thread object for queued calls that must not outlive the clock.
  QObject* context() const { return context_.get(); }
  // The Command key is down, read afresh.
  bool commandHeld() const;
  // The gesture permits opening and Command is held.
  bool switcherGestureLive() const;
  // Handles a found switcher list: presents the owners whose buttons it finds, reveals
  // confirmed waiting panels and places the rest at once.
  void switcherCreated(const platform::AXElement& list);
  // The Dock's notification thread saw `list` appear or change its selection during
  // gesture `opening`: handled as switcherCreated unless it comes from an older Dock or
  // an older gesture.
  void switcherNotified(const platform::AXElement& list, std::int32_t dockPid, std::uint64_t opening);
  // The watcher's actions, and the release when the modifier standby ends.
  void shortcut(switcher::SwitcherShortcuts::Action action);
  // Hands the switcher buttons' frames to the watcher, once per list.
  void observeSelection(const platform::AXElement& list);
  // Starts polling for the switcher list (`screen` gives the hit point); voids the
  // results of the probe before.
  void armOpeningProbe(double now, const OverlayScreen& screen);
  void cancelOpeningProbe();
  // The media time the probe was armed at; minus infinity when none runs.
  double probeStarted() const { return probeStarted_; }
  // The probe's worker still ticks; once not, every result it found is queued.
  bool openingProbeRunning() const { return probe_.armed(); }
  // The Dock window that hosts the switcher showing a button at `frame`
  // (accessibility coordinates): one that came after Command went down, not named
  // "Dock" and holding the frame.
  std::optional<std::uint32_t> nativeSwitcherWindow(const QRectF& frame) const;
  // Whether the Dock's window `number` is on screen and not transparent; asked of the
  // window server once per pass for all panels.
  bool switcherWindowVisible(std::uint32_t number);

  // The primary screen's maximum y (screen coordinates), 0 without screens.
  double primaryTop() const;
  // Whether the Dock's notification thread is still registering and reading the lists
  // already there; tests wait for it before they count reads of the Dock.
  bool dockObserverScanning() const { return dockObserverScanning_ && *dockObserverScanning_; }
  // A point of the accessibility space (y down) in screen coordinates (y up).
  QPointF toScreen(QPointF accessibilityPoint) const;

 private:
  // The app switcher's steps of a pass: the Command key (standby, opening probe,
  // following while held), the passes the opening probe takes over, the switcher
  // list's selection and the Dock's notification thread.
  void followCommandKey(double now);
  bool openingProbeTakesPass(double now) const;
  void observeSwitcherSelection(const platform::AXElement& list);
  void observeDock(std::int32_t pid);
  // Asks the notification thread to end; `wait`: and waits for it (and for any earlier
  // one still ending), as the clock's end must.
  void stopDockObserver(bool wait);
  // The tracking switcher-surface panels, by index into `panels_`.
  std::vector<std::size_t> switcherPanels() const;

  void sampleDrags();
  void compactPanels();
  // Ticks `hz` times a second from now on.
  void setPace(double hz);

  OverlayServices services_;
  std::unique_ptr<DisplayLink> link_;
  // Emptied slots (panels gone during a pass) are dropped after the pass.
  std::vector<DockArtworkPanel*> panels_;
  int passDepth_ = 0;
  bool panelsLeft_ = false;
  std::vector<platform::AXElement> lists_;
  // Kept between passes so that reading the same attributes allocates nothing.
  platform::AXRead listsRead_, subroleRead_;

  static constexpr double never = -std::numeric_limits<double>::infinity();
  std::optional<OverlayScreen> display_;
  bool linkRunning_ = false;
  // The screen's rate while a pass may be due on every frame, else the resting rate: no
  // wake-up that could only end without a pass.
  double pace_ = 60;
  double lastTick_ = never;
  double lastPass_ = never;
  double nextScreenCheck_ = never;
  double followUntil_ = never;
  double restingHz_ = 12;
  bool tracksEdgePointer_ = false;
  double displayInterval_ = 1.0 / 120;
  std::optional<platform::AXElement> dockRoot_;
  std::optional<std::int32_t> observedPid_;
  double lastDisplayTick_ = never;
  QTimer clockCheck_;  // once, 0.065 s after the link starts: did it tick?
  QTimer fallback_;    // stands in for a silent link at its rate
  QTimer dragTimer_;   // 240 Hz while a drag resizes tiles
  platform::Subscription screenObserver_;
  platform::Subscription layoutObserver_;

  // ---- the app switcher
  // Queued calls from the switcher's threads land here and die with the clock.
  std::unique_ptr<QObject> context_;
  switcher::SwitcherShortcuts shortcuts_;
  std::optional<platform::AXElement> selectionList_;
  std::set<std::uint32_t> preSwitcherWindows_;
  bool commandHeld_ = false;
  std::unordered_map<std::uint32_t, bool> dismissalVisibility_;
  double probeStarted_ = never;
  std::uint64_t openingGeneration_ = 0;
  double lastKeyDownTime_ = 0;
  std::unique_ptr<QThread> dockObserverThread_;
  // The current thread's own flag: an earlier thread still ending cannot clear it.
  std::shared_ptr<const std::atomic<bool>> dockObserverScanning_;
  // Earlier notification threads still ending, which may be registering yet.
  std::vector<std::unique_ptr<QThread>> endingObservers_;
  // Declared last: its thread, which posts to `context_`, stops first.
  switcher::ProbeWorker probe_;
};

}  // namespace kd::dock
