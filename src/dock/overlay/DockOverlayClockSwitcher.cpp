// The app-switcher side of the overlay clock: following the Command key, the opening
// probe, the Dock's notification thread, the watcher's actions and the switcher's
// window. The probe and the notification thread hand what they find to the main thread
// as queued calls that re-check the gesture there.
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"
#include "platform/InterruptibleLoop.h"

#include <QObject>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace kd::dock {

using platform::AXElement;
using switcher::SwitcherShortcuts;

namespace {

constexpr const char* kDockObserverThreadName = "Kaleidrop Dock accessibility notifications";

}  // namespace

bool DockOverlayClock::commandHeld() const {
  return (services_.desktop.input.modifierFlags() & platform::kCommandModifier) != 0;
}

bool DockOverlayClock::switcherGestureLive() const { return shortcuts_.permitsOpening() && commandHeld(); }

// Gives indices, not pointers, because a panel may leave in the middle of a pass and empty its
// slot. Callers that run panel code raise `passDepth_` first and test the slot again before each
// use.
std::vector<std::size_t> DockOverlayClock::switcherPanels() const {
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (panels_[i] && panels_[i]->surface() == PanelSurface::switcher) result.push_back(i);
  }
  return result;
}

void DockOverlayClock::followCommandKey(double now) {
  // The answers hold for one pass only. Clearing them before the early return below also drops
  // them on passes without Command.
  dismissalVisibility_.clear();
  if (!commandHeld()) {
    if (commandHeld_) {
      if (shortcuts_.endModifierStandby()) shortcut(SwitcherShortcuts::Action::release);
      cancelOpeningProbe();
    }
    commandHeld_ = false;
    return;
  }
  // `commandHeld_` still has the previous pass's value here and is set only at the end, so this
  // branch and the arming test below can both recognise the pass that first sees the key down.
  if (!commandHeld_) {
    if (shortcuts_.beginModifierStandby()) {
      SwitcherShortcuts::trace([] { return std::string("secure modifier standby"); });
    }
    // Dock windows present at the key press cannot be the switcher it opens;
    // `nativeSwitcherWindow` leaves these numbers out.
    preSwitcherWindows_.clear();
    for (const platform::WindowInfo& window : dockWindows()) preSwitcherWindows_.insert(window.number);
  }
  if (display_ && dockRoot_) {
    const double s = services_.desktop.input.secondsSinceLastKeyDown();
    const bool pending = shortcuts_.permitsOpening() && commandHeld() && shortcuts_.takePendingOpen();
    // While held, only a fresh key press re-arms: Tab seen within 0.05 s, not the last one.
    const bool arm = pending || !commandHeld_ || (s < 0.05 && (now - s) - lastKeyDownTime_ > 0.015);
    // Example: at `now` 10.00 with `s` 0.02 the key went down at 9.98, which is stored below. The
    // pass at 10.016 reads `s` 0.036 and again gets 9.98; the difference of 0 is not above 0.015,
    // so the same press does not arm twice.
    if (arm) {
      // While the depth is above zero, a panel that leaves only empties its slot, so the indices
      // being walked stay valid. The outermost level drops the empty slots.
      ++passDepth_;
      for (std::size_t i : switcherPanels()) {
        if (DockArtworkPanel* panel = panels_[i]; panel && !panel->isVisible()) panel->waitForSwitcher();
      }
      --passDepth_;
      if (passDepth_ == 0) compactPanels();
      armOpeningProbe(now, *display_);
      // Without a finite age of the last key press, the subtraction would give no usable time to
      // compare the next press with, so `now` stands in.
      lastKeyDownTime_ = std::isfinite(s) ? now - s : now;
    }
  }
  commandHeld_ = true;
  followUntil_ = now + 0.3;
}

// True from 0.13 s until just before 0.21 s after arming: a probe armed at 10.00 takes the passes
// from 10.13 up to 10.21. With no probe, `probeStarted_` is minus infinity, the age is infinite
// and the answer is false. A drag, a pressed button, recent mouse movement or a visible switcher
// panel keeps the passes going.
bool DockOverlayClock::openingProbeTakesPass(double now) const {
  if (!commandHeld() || now - probeStarted_ < 0.13 || now - probeStarted_ >= 0.21 || dragTimer_.isActive() ||
      services_.desktop.input.leftButtonDown() || services_.desktop.input.secondsSinceLastMouseMoved() <= 0.12) {
    return false;
  }
  return std::none_of(panels_.begin(), panels_.end(), [](const DockArtworkPanel* p) {
    return p && p->surface() == PanelSurface::switcher && p->isVisible();
  });
}

void DockOverlayClock::observeSwitcherSelection(const AXElement& list) {
  if (switcherGestureLive()) observeSelection(list);
}

void DockOverlayClock::observeSelection(const AXElement& list) {
  if (selectionList_ == list) return;
  // Stored before the read is queued, so further reports of the same list return at once. The
  // accessibility reads run later from the event loop and do not delay the caller.
  selectionList_ = list;
  QMetaObject::invokeMethod(
      context_.get(),
      [this, list] {
        // By the time this runs the gesture may be over or another list may have taken over; a
        // newer list has queued its own read.
        if (!switcherGestureLive() || selectionList_ != list || !hasTrackingPanels()) return;
        const platform::AXRead read = services_.desktop.accessibility.copyAttribute(list, "AXChildren");
        const auto* children = read.as<std::vector<AXElement>>();
        if (!children) return;
        std::vector<QRectF> frames;
        for (const AXElement& child : *children) {
          const platform::AXRead frame = services_.desktop.accessibility.copyAttribute(child, "AXFrame");
          if (const auto* rect = frame.as<QRectF>(); rect && !rect->isEmpty()) frames.push_back(*rect);
        }
        shortcuts_.setSelectionTargets(std::move(frames));
      },
      Qt::QueuedConnection);
}

void DockOverlayClock::stopDockObserver(bool wait) {
  // Only finished threads may be destroyed; the others stay parked in `endingObservers_` until a
  // later call finds them done or waits for them.
  std::erase_if(endingObservers_, [](const std::unique_ptr<QThread>& thread) { return thread->isFinished(); });
  if (dockObserverThread_) {
    // The interruption request stays set until the thread looks at it, so it also reaches one that
    // is still registering and has no event loop to quit yet.
    dockObserverThread_->requestInterruption();
    dockObserverThread_->quit();
    endingObservers_.push_back(std::move(dockObserverThread_));
  }
  if (!wait) return;
  // The threads use the clock and its accessibility service, so neither may go away before they
  // have ended.
  for (const std::unique_ptr<QThread>& thread : endingObservers_) thread->wait();
  endingObservers_.clear();
}

void DockOverlayClock::observeDock(std::int32_t pid) {
  // The old thread may still be registering with a slow Dock: it ends on its own.
  stopDockObserver(false);
  platform::Accessibility& ax = services_.desktop.accessibility;
  const AXElement dock = ax.applicationElement(pid);
  QObject* context = context_.get();
  auto scanning = std::make_shared<std::atomic<bool>>(true);
  // Each thread gets a new flag, and the clock keeps only the newest. A replaced thread that
  // finishes late clears its own flag, which nobody reads any more.
  dockObserverScanning_ = scanning;
  dockObserverThread_.reset(QThread::create([this, &ax, pid, dock, context, scanning] {
    const auto notify = [this, &ax, context](const AXElement& element) {
      const platform::AXRead subrole = ax.copyAttribute(element, "AXSubrole");
      const auto* text = subrole.as<std::string>();
      if (!text || *text != switcher::kSwitcherListSubrole) return;
      // Taken when the notification arrives, not when the queued call runs. If a new gesture
      // starts in between, the numbers differ and `switcherNotified` drops the list.
      const std::uint64_t opening = shortcuts_.opening();
      QMetaObject::invokeMethod(
          context, [this, element, opening] { switcherNotified(element, element.pid, opening); }, Qt::QueuedConnection);
    };
    auto observer = ax.createObserver(pid, [notify](const AXElement& element, const std::string&) { notify(element); });
    const bool created = observer && observer->add(dock, "AXCreated") == platform::AXError::success;
    const bool selected = observer && observer->add(dock, "AXSelectedChildrenChanged") == platform::AXError::success;
    // One of the two registrations is enough to go on; the thread ends here only when both failed.
    if (!created && !selected) {
      *scanning = false;
      return;
    }
    // A switcher that opened while the observer registered was not announced to it:
    // the list already there is reported as if it had just appeared.
    const platform::AXRead children = ax.copyAttribute(dock, "AXChildren");
    if (const auto* elements = children.as<std::vector<AXElement>>()) {
      for (const AXElement& child : *elements) notify(child);
    }
    *scanning = false;
    // Notifications arrive through this loop, and `observer` is a local that must live as long as
    // they are wanted.
    platform::runEventLoopUntilInterrupted();
  }));
  dockObserverThread_->setObjectName(QString::fromLatin1(kDockObserverThreadName));
  dockObserverThread_->start(QThread::TimeCriticalPriority);
}

void DockOverlayClock::switcherNotified(const AXElement& list, std::int32_t dockPid, std::uint64_t opening) {
  if (observedPid_ == dockPid && shortcuts_.opening() == opening) switcherCreated(list);
}

void DockOverlayClock::switcherCreated(const AXElement& list) {
  checkDisplayClock();
  if (!switcherGestureLive()) return;
  const std::vector<std::size_t> switchers = switcherPanels();
  if (switchers.empty()) return;
  observeSelection(list);
  // Hands the passes back to the clock, since `openingProbeTakesPass` is now false. The generation
  // stays the same, so button results the probe has already queued are still accepted.
  probeStarted_ = never;

  platform::Accessibility& ax = services_.desktop.accessibility;
  ++passDepth_;
  std::vector<std::size_t> owners;
  for (std::size_t i : switchers) {
    if (panels_[i]->shortcutArtwork() && panels_[i]->uniquelyRunning()) owners.push_back(i);
  }
  // Panels whose artwork tracks liquid are presented first; within each group the order of
  // `panels_` is kept.
  std::stable_sort(owners.begin(), owners.end(), [&](std::size_t a, std::size_t b) {
    return panels_[a]->shortcutArtwork()->tracksLiquid() && !panels_[b]->shortcutArtwork()->tracksLiquid();
  });
  for (std::size_t i : owners) {
    if (!panels_[i]) continue;
    if (const auto target = panels_[i]->openingTarget()) {
      // The slot is tested again because `find` runs between the first test and the use of the
      // panel.
      if (const auto button = target->find(ax, list); button && panels_[i]) panels_[i]->presentOpening(*button, list);
    }
  }
  std::vector<std::size_t> unresolved;
  for (std::size_t i : switchers) {
    DockArtworkPanel* panel = panels_[i];
    if (!panel) continue;
    // Owners presented above are done. An owner whose button was not found is still hidden and
    // gets the same second chance as the other panels, through its prepared button.
    if (std::find(owners.begin(), owners.end(), i) != owners.end() && panel->isVisible()) continue;
    const auto prepared = panel->preparedButton();
    const auto button = prepared ? prepared->verify(ax, list) : std::nullopt;
    if (!button) {
      unresolved.push_back(i);
    } else if (switcherGestureLive()) {
      panel->revealInPlace(list, *button);
    }
  }
  for (std::size_t i : unresolved) {
    DockArtworkPanel* panel = panels_[i];
    // A panel already shown, neither staged nor being dismissed, keeps its place; the rest are
    // placed from this list without waiting for the next pass.
    if (panel && (!panel->windowShown() || panel->staged() || panel->dismissalIsActive())) panel->updateFrame({}, list);
  }
  --passDepth_;
  if (passDepth_ == 0) compactPanels();
}

void DockOverlayClock::shortcut(SwitcherShortcuts::Action action) {
  // Every action but `tab` ends the switcher. Forgetting the list lets the same one be observed
  // again in the next gesture.
  if (action != SwitcherShortcuts::Action::tab) {
    selectionList_.reset();
    cancelOpeningProbe();
    ++passDepth_;
    for (std::size_t i : switcherPanels()) {
      if (DockArtworkPanel* panel = panels_[i]) panel->cancelSwitcher();
    }
    --passDepth_;
    if (passDepth_ == 0) compactPanels();
    return;
  }
  if (!switcherGestureLive() || !display_ || !shortcuts_.takePendingOpen()) return;
  ++passDepth_;
  for (std::size_t i : switcherPanels()) {
    if (DockArtworkPanel* panel = panels_[i]; panel && !panel->isVisible()) panel->waitForSwitcher();
  }
  --passDepth_;
  if (passDepth_ == 0) compactPanels();
  armOpeningProbe(services_.clock.mediaTime(), *display_);
}

void DockOverlayClock::cancelOpeningProbe() {
  probe_.cancel();
  probeStarted_ = never;
  // Results already queued carry the older number and are dropped on arrival, which stopping the
  // worker alone could not achieve.
  ++openingGeneration_;
}

void DockOverlayClock::armOpeningProbe(double now, const OverlayScreen& screen) {
  cancelOpeningProbe();
  if (!dockRoot_ || services_.screens.screens().empty()) return;
  switcher::ProbeSearch search;
  search.dock = *dockRoot_;
  // Accessibility y runs down from the top of the primary screen: with that top at 1100, a screen
  // centre at y 300 becomes 800.
  search.hitPoint = {screen.frame.center().x(), primaryTop() - screen.frame.center().y()};
  struct Owner {
    // The raw pointer is used only on the main thread, after `alive` shows that the panel still
    // exists.
    std::weak_ptr<const void> alive;
    DockArtworkPanel* panel;
  };
  std::vector<Owner> owners;
  DockArtworkPanel* first = nullptr;
  for (DockArtworkPanel* panel : panels_) {
    if (!panel || panel->surface() != PanelSurface::switcher) continue;
    if (auto target = panel->openingTarget()) {
      if (!first) first = panel;
      // `owners` and `targets` grow together, so the index the probe reports for a target also
      // finds its owner.
      owners.push_back({panel->lifetime(), panel});
      search.targets.push_back(std::move(*target));
    }
  }
  search.fast = !search.targets.empty() && (shortcuts_.hasLiveChord() || shortcuts_.isInStandby());
  if (search.fast) {
    // `first` is set here, because a fast search has at least one target. Its expected button is a
    // closer hit point than the middle of the screen.
    if (const auto prepared = first->preparedButton()) search.hitPoint = prepared->expectedFrame.center();
  }
  probeStarted_ = now;
  // Copied now because `search` is moved into the tick before the start time is chosen.
  const bool fast = search.fast;
  const std::uint64_t generation = openingGeneration_;
  QObject* context = context_.get();
  platform::Accessibility& ax = services_.desktop.accessibility;
  auto tick = [this, &ax, context, now, generation, search = std::move(search), owners = std::move(owners)] {
    // Runs on the probe's thread; returning false ends the polling. The 0.28 s count from arming,
    // so a search that starts 100 ms late has about 0.18 s left.
    if (services_.clock.mediaTime() - now >= 0.28 || !commandHeld()) return false;
    auto found = switcher::probeTick(ax, search);
    if (!found) return true;  // the next tick tries again
    for (const auto& hit : found->buttons) {
      QMetaObject::invokeMethod(
          context,
          [this, generation, owner = owners[hit.first], button = hit.second, list = found->list] {
            if (openingGeneration_ == generation && switcherGestureLive() && !owner.alive.expired()) {
              owner.panel->presentOpening(button, list);
            }
          },
          Qt::QueuedConnection);
    }
    // Queued after the buttons, so their owners are presented first and `switcherCreated` then
    // deals with the remaining panels.
    QMetaObject::invokeMethod(
        context,
        [this, generation, list = found->list] {
          if (openingGeneration_ == generation && commandHeld()) switcherCreated(list);
        },
        Qt::QueuedConnection);
    return false;
  };
  const auto start = switcher::ProbeWorker::Clock::now();
  probe_.arm(fast ? start : start + std::chrono::milliseconds(100), std::move(tick));
}

std::optional<std::uint32_t> DockOverlayClock::nativeSwitcherWindow(const QRectF& frame) const {
  for (const platform::WindowInfo& window : dockWindows()) {
    if (window.number == 0 || preSwitcherWindows_.contains(window.number)) continue;
    if (!window.onScreen || window.name == "Dock" || !window.bounds.contains(frame)) continue;
    return window.number;
  }
  return std::nullopt;
}

bool DockOverlayClock::switcherWindowVisible(std::uint32_t number) {
  if (const auto known = dismissalVisibility_.find(number); known != dismissalVisibility_.end()) return known->second;
  const auto window = services_.desktop.windows.window(number);
  // A window that is gone, belongs to another process or has no observed Dock to match counts as
  // not visible, and that answer is kept for the pass too.
  const bool visible =
      window && observedPid_ && window->ownerPid == *observedPid_ && window->onScreen && window->alpha > 0;
  dismissalVisibility_[number] = visible;
  return visible;
}

}  // namespace kd::dock
