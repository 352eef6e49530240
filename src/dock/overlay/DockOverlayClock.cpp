/*
 * Drives the overlay panels from one shared clock, so that the Dock's tree is read once per pass
 * for all of them. Ticks come from the display link or, when it stays silent, from a fallback
 * timer, and both end in update(). That method picks the screen under the pointer, decides whether
 * the tick is due for a pass, reads the Dock's lists, hands them to each panel and sets the pace
 * of the next ticks. Panels enter through join() and go through leave(), which stops the display
 * clocks after the last one.
 */
#include "dock/overlay/DockOverlayClock.h"

#include "dock/overlay/DockArtworkPanel.h"
#include "platform/DockLayout.h"
#include "platform/MainThread.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace kd::dock {

using platform::AXElement;

namespace {

double linkRate(const std::optional<OverlayScreen>& screen) {
  return screen && screen->refreshRate >= 1 ? screen->refreshRate : 60;
}

// At least 1, because a QTimer with interval 0 fires on every turn of the event loop. A 60 Hz
// frame becomes 17 ms.
int milliseconds(double seconds) { return std::max(1, static_cast<int>(std::lround(seconds * 1000))); }

}  // namespace

TimerDisplayLink::TimerDisplayLink(const platform::Clock& clock) : clock_(clock) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    const double now = clock_.mediaTime();
    if (tick_) tick_(now, now + interval_);
  });
}

void TimerDisplayLink::start(const OverlayScreen&, double hz, std::function<void(double, double)> tick) {
  tick_ = std::move(tick);
  interval_ = 1 / hz;
  timer_.start(milliseconds(interval_));
}

void TimerDisplayLink::stop() {
  timer_.stop();
  tick_ = nullptr;
}

void TimerDisplayLink::setRate(double hz) {
  interval_ = 1 / hz;
  if (timer_.isActive()) timer_.start(milliseconds(interval_));
}

DockOverlayClock::DockOverlayClock(OverlayServices services, std::unique_ptr<DisplayLink> link)
    : services_(std::move(services)),
      link_(link ? std::move(link) : std::make_unique<TimerDisplayLink>(services_.clock)),
      context_(std::make_unique<QObject>()),
      shortcuts_(services_.desktop.input, services_.desktop.trust, services_.clock) {
  KD_ASSERT_MAIN_THREAD();
  // Fires once, 65 ms after checkDisplayClock() arms it. If no link tick came in the last 50 ms by
  // then, the fallback timer takes over, until a link tick stops it.
  clockCheck_.setSingleShot(true);
  clockCheck_.setInterval(65);
  QObject::connect(&clockCheck_, &QTimer::timeout, [this] {
    if (!hasTrackingPanels() || services_.clock.mediaTime() - lastDisplayTick_ < 0.05) return;
    displayInterval_ = 1 / pace_;
    fallback_.start(milliseconds(displayInterval_));
  });
  fallback_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&fallback_, &QTimer::timeout, [this] { update(services_.clock.mediaTime()); });
  layoutObserver_ = services_.desktop.dockLayout.onPublish([this] {
    // An item that went or moved is shown so at once, before the dock animates another
    // item into its place.
    if (!hasTrackingPanels() || passDepth_ > 0) return;
    // Forgetting the last pass gets update() past its rate gate, which could otherwise drop this
    // call at the resting rate.
    lastPass_ = never;
    update(services_.clock.mediaTime());
  });
  dragTimer_.setTimerType(Qt::PreciseTimer);
  dragTimer_.setInterval(milliseconds(1.0 / 240));
  QObject::connect(&dragTimer_, &QTimer::timeout, [this] {
    if (services_.desktop.input.leftButtonDown() && hasTrackingPanels()) {
      sampleDrags();
    } else {
      dragTimer_.stop();
    }
  });
}

DockOverlayClock::~DockOverlayClock() {
  link_->stop();
  stopDockObserver(true);
  shortcuts_.stop();
}

// The list holds plain pointers and owns nothing, so a panel must leave before it is destroyed.
// Joining twice has no effect; a panel that joins during a pass is appended and still gets its
// turn in it.
void DockOverlayClock::join(DockArtworkPanel& panel) {
  KD_ASSERT_MAIN_THREAD();
  if (std::find(panels_.begin(), panels_.end(), &panel) == panels_.end()) panels_.push_back(&panel);
}

void DockOverlayClock::leave(DockArtworkPanel& panel) {
  KD_ASSERT_MAIN_THREAD();
  const auto it = std::find(panels_.begin(), panels_.end(), &panel);
  if (it == panels_.end()) return;
  // Erasing during a pass would shift the later panels down and make the index loop skip one. The
  // slot is emptied instead, and compactPanels() removes it when the outermost pass ends.
  if (passDepth_ > 0) {
    *it = nullptr;
    panelsLeft_ = true;
  } else {
    panels_.erase(it);
  }
  if (panel.surface() == PanelSurface::switcher && switcherPanels().empty()) shortcuts_.stop();
  if (!hasTrackingPanels()) {
    stopDisplayClocks();
    screenObserver_.reset();
  }
}

void DockOverlayClock::compactPanels() {
  if (!std::exchange(panelsLeft_, false)) return;
  std::erase(panels_, nullptr);
}

bool DockOverlayClock::hasTrackingPanels() const {
  return std::any_of(panels_.begin(), panels_.end(), [](const DockArtworkPanel* p) { return p != nullptr; });
}

double DockOverlayClock::frameInterval() const { return 1 / linkRate(display_); }

double DockOverlayClock::primaryTop() const {
  const auto screens = services_.screens.screens();
  return screens.empty() ? 0 : screens.front().frame.y() + screens.front().frame.height();
}

// Flips y between accessibility coordinates, measured down from the top of the first screen, and
// screen coordinates, measured up. If that top is at 1100, the point (42, 1040) becomes (42, 60).
QPointF DockOverlayClock::toScreen(QPointF point) const { return {point.x(), primaryTop() - point.y()}; }

void DockOverlayClock::use(const OverlayScreen& screen) {
  KD_ASSERT_MAIN_THREAD();
  stopDisplayClocks();
  display_ = screen;
  // Ticks of the previous link must not count as a sign of life from the new one when the clock
  // check fires.
  lastDisplayTick_ = never;
  pace_ = linkRate(screen);
  link_->start(screen, pace_, [this](double timestamp, double target) { tick(timestamp, target); });
  linkRunning_ = true;
  checkDisplayClock();
  if (!screenObserver_) {
    screenObserver_ = services_.screens.onChange([this] {
      const auto screens = services_.screens.screens();
      if (!hasTrackingPanels() || screens.empty()) return;
      const QPointF pointer = toScreen(services_.desktop.input.pointer());
      const auto under = std::find_if(screens.begin(), screens.end(),
                                      [&](const OverlayScreen& s) { return s.frame.contains(pointer); });
      nextScreenCheck_ = never;
      use(under != screens.end() ? *under : screens.front());
    });
  }
}

void DockOverlayClock::stopDisplayClocks() {
  link_->stop();
  linkRunning_ = false;
  clockCheck_.stop();
  fallback_.stop();
}

void DockOverlayClock::checkDisplayClock() {
  if (!clockCheck_.isActive() && !fallback_.isActive()) clockCheck_.start();
}

void DockOverlayClock::tick(double timestamp, double targetTimestamp) {
  lastDisplayTick_ = services_.clock.mediaTime();
  const double d = targetTimestamp - timestamp;
  // The gap between timestamp and target is the frame interval; an implausible gap leaves the last
  // good value in place.
  if (std::isfinite(d) && d > 0 && d < 0.25) displayInterval_ = d;
  fallback_.stop();
  update(lastDisplayTick_);
}

void DockOverlayClock::update(double now) {
  const QPointF pointer = toScreen(services_.desktop.input.pointer());

  if (now >= nextScreenCheck_) {
    nextScreenCheck_ = now + 0.3;
    const auto dockPid = services_.desktop.runningApplications.firstPid(platform::kDockBundleIdentifier);
    // A relaunched Dock has a new process id, and elements of the old process no longer lead to
    // its tree. The root and the observer are renewed together.
    if (dockPid && dockPid != observedPid_) {
      observedPid_ = dockPid;
      dockRoot_ = services_.desktop.accessibility.applicationElement(*dockPid);
      observeDock(*dockPid);
    }
    const auto screens = services_.screens.screens();
    const auto under =
        std::find_if(screens.begin(), screens.end(), [&](const OverlayScreen& s) { return s.frame.contains(pointer); });
    if (under != screens.end() && *under != display_) {
      use(*under);
      // The clocks have just restarted for the new screen, so the pass is left to their next tick.
      return;
    }
  }

  if (display_) {
    const QRectF& d = display_->frame;
    // Screen y grows upwards, so d.y() is the bottom edge. The top edge is left out: a pointer
    // there does not speed up the passes.
    const double distance = std::min(
        {std::abs(pointer.y() - d.y()), std::abs(pointer.x() - d.x()), std::abs(pointer.x() - (d.x() + d.width()))});
    tracksEdgePointer_ = distance < 145;
    if (tracksEdgePointer_) followUntil_ = now + 0.55;
  }
  followCommandKey(now);
  if (services_.desktop.input.leftButtonDown()) followUntil_ = now + 0.12;
  // A real dock sliding moves its tiles on every frame.
  if (const auto layout = services_.desktop.dockLayout.current(); layout && layout->slide) {
    followUntil_ = std::max(followUntil_, layout->slide->end());
  }

  const bool following = now <= followUntil_;
  // On ticks of every display frame, 1 ms of slack lets a 30 Hz pass take every second
  // frame; on ticks paced at about the resting rate every tick is a pass, half a tick of
  // slack absorbing a timer's lateness.
  const double gap = now - lastTick_;
  lastTick_ = now;
  // At a resting rate of 12 Hz, ticks 83 ms apart exceed 62.5 ms and get about 42 ms of slack, so
  // each one passes. Ticks 16.7 ms apart get 1 ms, and every fifth one passes, at 83.3 ms against
  // a threshold of 82.3.
  const double slack = gap > 0.75 / restingHz_ ? 0.5 * gap : 0.001;
  if (following || now - lastPass_ >= 1 / restingHz_ - slack) {
    lastPass_ = now;
  } else {
    return;
  }
  if (!hasTrackingPanels()) {
    stopDisplayClocks();
    return;
  }
  if (openingProbeTakesPass(now)) return;

  // Cleared first, so that a missing root or a failed read gives the panels an empty list and not
  // the previous pass's elements.
  lists_.clear();
  if (dockRoot_) {
    services_.desktop.accessibility.readAttribute(*dockRoot_, "AXChildren", listsRead_);
    if (const auto* children = listsRead_.as<std::vector<AXElement>>()) {
      lists_.assign(children->begin(), children->end());
    }
  }
  std::optional<AXElement> switcherList;
  for (const AXElement& list : lists_) {
    services_.desktop.accessibility.readAttribute(list, "AXSubrole", subroleRead_);
    const auto* text = subroleRead_.as<std::string>();
    if (text && *text == "AXProcessSwitcherList") {
      switcherList = list;
      break;
    }
  }
  if (switcherList) observeSwitcherSelection(*switcherList);

  // Starts again from the minimum on each pass, so the faster rate a panel asked for lapses once
  // it hides or leaves.
  restingHz_ = 12;
  ++passDepth_;
  // Indexing, not iterators: a panel's drawing step may start or stop other panels.
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (DockArtworkPanel* panel = panels_[i]) panel->updateFrame(lists_, switcherList);
    // The slot is read again because updateFrame() may have made the panel leave, which empties
    // it.
    if (DockArtworkPanel* panel = panels_[i]; panel && panel->isVisible()) {
      restingHz_ = std::max(restingHz_, panel->passRate(now));
    }
  }
  // Runs while passDepth_ is still raised, so the nested call leaves the compaction to this pass.
  if (dragTimer_.isActive()) sampleDrags();
  --passDepth_;
  if (passDepth_ == 0) compactPanels();
  // A panel leaving during the loop may have stopped the link, and then there is no pace to set.
  if (linkRunning_) setPace(following ? linkRate(display_) : std::min(restingHz_, linkRate(display_)));
}

void DockOverlayClock::setPace(double hz) {
  // Restarting a timer begins its wait anew, so an unchanged rate must not touch it.
  if (hz == pace_) return;
  pace_ = hz;
  link_->setRate(hz);
  if (fallback_.isActive()) fallback_.start(milliseconds(1 / hz));
}

void DockOverlayClock::sampleDrags() {
  ++passDepth_;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (DockArtworkPanel* panel = panels_[i]; panel && panel->surface() == PanelSurface::dock) panel->sampleDockDrag();
  }
  --passDepth_;
  if (passDepth_ == 0) compactPanels();
}

void DockOverlayClock::startDragTracking() {
  if (!dragTimer_.isActive()) dragTimer_.start();
}

std::vector<platform::WindowInfo> DockOverlayClock::dockWindows() const {
  std::vector<platform::WindowInfo> result;
  // The process id is the one update() last found, so the result is empty until a screen check has
  // seen the Dock.
  if (!observedPid_) return result;
  const int level = services_.desktop.windows.dockWindowLevel();
  for (platform::WindowInfo& window : services_.desktop.windows.onScreenWindows()) {
    if (window.ownerPid == *observedPid_ && window.layer == level) result.push_back(std::move(window));
  }
  return result;
}

// Looks the Dock up afresh and does not use dockRoot_, so it also works before the first tick.
std::vector<AXElement> DockOverlayClock::readDockLists() const {
  const auto dockPid = services_.desktop.runningApplications.firstPid(platform::kDockBundleIdentifier);
  if (!dockPid) return {};
  const platform::AXRead read = services_.desktop.accessibility.copyAttribute(
      services_.desktop.accessibility.applicationElement(*dockPid), "AXChildren");
  const auto* children = read.as<std::vector<AXElement>>();
  return children ? *children : std::vector<AXElement>{};
}

}  // namespace kd::dock
