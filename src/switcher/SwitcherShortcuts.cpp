/*
 * Follows the Command-Tab gesture and decides when switcher artwork may paint. On the tap thread
 * tapEvent turns input events into tab, release and escape, and receive records each accepted one
 * under the mutex, then queues it to the main thread with a revision number; a step that a newer
 * one has overtaken is dropped there. Where the tap cannot be used, the modifier standby begins
 * and ends a gesture from outside. Release, escape and the end of a standby hide the registered
 * artworks, while reveal extends the hold of one. Repaints and handler calls happen after the
 * mutex is let go, since both may call back into this class.
 */
#include "switcher/SwitcherShortcuts.h"

#include "platform/InterruptibleLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kd::switcher {
namespace {

Q_LOGGING_CATEGORY(lcSwitcher, "kaleidrop.switcher")

constexpr int kTab = 48, kEscape = 53, kReturn = 36, kKeypadEnter = 76, kRightCommand = 54, kLeftCommand = 55;

bool commandHeld(const platform::InputEvent& event) { return (event.modifierFlags & platform::kCommandModifier) != 0; }

}  // namespace

// What the tap thread hands its actions to.
struct SwitcherShortcuts::Listener {
  // Shared by the tap thread and each queued step, so the handler outlives the thread while steps
  // are still waiting.
  std::function<void(Action)> handle;
};

SwitcherArtwork::SwitcherArtwork(std::function<void()> repaint, bool tracksLiquid)
    : repaint_(std::move(repaint)), tracksLiquid_(tracksLiquid), holdEnd_(std::make_unique<QTimer>()) {
  holdEnd_->setSingleShot(true);
  // A coarse timer may be off by 5 percent, over 7 ms here, and could wake the repaint while the
  // hold still runs.
  holdEnd_->setTimerType(Qt::PreciseTimer);
  QObject::connect(holdEnd_.get(), &QTimer::timeout, [this] {
    if (repaint_) repaint_();
  });
}

// Defined here because the header only declares QTimer, and destroying the owned timer needs the
// full type.
SwitcherArtwork::~SwitcherArtwork() = default;

SwitcherShortcuts::SwitcherShortcuts(platform::InputState& input, platform::AccessibilityTrust& trust,
                                     const platform::Clock& clock)
    : input_(input), trust_(trust), clock_(clock), main_(std::make_unique<QObject>()) {}

SwitcherShortcuts::~SwitcherShortcuts() { stop(); }

bool SwitcherShortcuts::tracing() {
  // The first call fixes the answer for the whole process, so it must come after the application
  // object exists.
  static const bool on = QCoreApplication::arguments().contains(QStringLiteral("--opening-trace"));
  return on;
}

void SwitcherShortcuts::writeTrace(const std::string& message) {
  qCInfo(lcSwitcher, "opening %.6f %s", platform::mediaTime(), message.c_str());
}

void SwitcherShortcuts::start(std::function<void(Action)> handler) {
  // A thread that ended without a tap still fills thread_, so another attempt needs stop() first.
  if (thread_ || !trust_.isTrusted()) return;
  auto listener = std::make_shared<Listener>(Listener{std::move(handler)});
  thread_.reset(QThread::create([this, listener] { runTap(listener); }));
  thread_->setObjectName(QString::fromLatin1(kThreadName));
  thread_->start(QThread::TimeCriticalPriority);
}

void SwitcherShortcuts::runTap(const std::shared_ptr<Listener>& listener) {
  // The subscription belongs to this function: events arrive only until it returns.
  platform::Subscription tap =
      input_.tapEvents([this, listener](const platform::InputEvent& event) { tapEvent(event, listener); });
  if (!tap) return;  // no tap: the modifier standby alone follows the gesture
  // The context comes first: whoever sees the tap available may wait on it at once.
  QObject context;
  tapContext_ = &context;
  {
    const std::lock_guard lock(mutex_);
    tapAvailable_ = true;
  }
  platform::runEventLoopUntilInterrupted();
  // Cleared before the context is destroyed, so that a later waitForTap finds null instead of a
  // dead object.
  tapContext_ = nullptr;
}

void SwitcherShortcuts::waitUntilTapListens() const {
  // Polls once a millisecond. A thread that has ended also ends the wait, so a refused tap does
  // not cost the full 10 seconds.
  for (QDeadlineTimer deadline(10000); thread_ && thread_->isRunning() && !tapAvailable() && !deadline.hasExpired();) {
    QThread::msleep(1);
  }
}

void SwitcherShortcuts::waitForTap() {
  // Queues an empty call behind the events already posted and blocks until the tap thread reaches
  // it. Calling this on the tap thread itself would deadlock.
  if (QObject* context = tapContext_.load(); context && thread_ && thread_->isRunning()) {
    QMetaObject::invokeMethod(
        context, [] {}, Qt::BlockingQueuedConnection);
  }
}

void SwitcherShortcuts::stop() {
  if (thread_) {
    // The flag must be set before the loop is woken, or the loop would find no reason to end. The
    // mutex is taken only after the wait, because the tap thread may need it to finish its last
    // event.
    thread_->requestInterruption();
    thread_->quit();  // ends the slice at once
    thread_->wait();
    thread_.reset();
  }
  const std::lock_guard lock(mutex_);
  tapAvailable_ = false;
  // Steps still queued for the main thread carry an older number and are dropped when they run.
  ++revision_;
  ++gesture_;
  escaped_ = pendingOpen_ = released_ = inChord_ = modifierStandby_ = false;
  selectionTargets_.clear();
}

void SwitcherShortcuts::tapEvent(const platform::InputEvent& event, const std::shared_ptr<Listener>& listener) {
  using Type = platform::InputEvent::Type;
  if (QThread::currentThread()->isInterruptionRequested()) return;
  switch (event.type) {
    // Letting go of the mouse over a switcher button chooses it, so it counts as a release even
    // with Command still down.
    case Type::leftMouseUp: {
      bool inside = false;
      {
        // Held only for the test: receive locks the same mutex, which is not recursive.
        const std::lock_guard lock(mutex_);
        inside = inChord_ && std::any_of(selectionTargets_.begin(), selectionTargets_.end(),
                                         [&](const QRectF& r) { return r.contains(event.location); });
      }
      if (inside) receive(Action::release, listener);
      break;
    }
    case Type::keyDown:
      if (!commandHeld(event)) break;
      if (event.keyCode == kTab) {
        receive(Action::tab, listener);
      } else if (event.keyCode == kEscape) {
        receive(Action::escape, listener);
      } else if (event.keyCode == kReturn || event.keyCode == kKeypadEnter) {
        bool choosing = false;
        {
          const std::lock_guard lock(mutex_);
          // Return chooses only once the buttons' frames are known; before that it is ignored.
          choosing = inChord_ && !selectionTargets_.empty();
        }
        if (choosing) receive(Action::release, listener);
      }
      break;
    case Type::keyUp:
    case Type::flagsChanged:
      // With both Command keys down, letting go of one leaves the modifier set, so the gesture
      // goes on until the second is up.
      if (!commandHeld(event) && (event.keyCode == kRightCommand || event.keyCode == kLeftCommand)) {
        receive(Action::release, listener);
      }
      break;
    default:
      break;
  }
}

void SwitcherShortcuts::receive(Action action, const std::shared_ptr<Listener>& listener) {
  std::vector<std::shared_ptr<SwitcherArtwork>> hidden;
  std::uint64_t revision = 0;
  {
    const std::lock_guard lock(mutex_);
    // Letting go of Command outside a gesture is no step. Escape has no such check and is handed
    // on even without a chord.
    if (action == Action::release && !inChord_ && !modifierStandby_) return;
    revision = ++revision_;
    if (action == Action::tab) {
      // Only the first Tab of a chord begins a gesture. From identifier 4 it makes 5, further Tabs
      // keep 5, and the first Tab after a release makes 6.
      if (!inChord_) {
        if (!modifierStandby_) ++gesture_;  // a standby's gesture keeps its identifier
        selectionTargets_.clear();
      }
      modifierStandby_ = false;
    } else {
      modifierStandby_ = false;
      selectionTargets_.clear();
    }
    // The three assignments replace the whole state: a Tab clears an earlier release or cancel,
    // and a release or escape takes back a Tab that nobody has handled.
    inChord_ = pendingOpen_ = action == Action::tab;
    escaped_ = action == Action::escape;
    released_ = action == Action::release;
    if (action != Action::tab) hidden = hideAllLocked();
  }
  repaintLater(std::move(hidden));
  // If a Tab is queued as revision 7 and the release arrives as 8 before the main thread runs, the
  // Tab is dropped and only the release reaches the handler.
  QMetaObject::invokeMethod(
      main_.get(),
      [this, revision, action, listener] {
        {
          const std::lock_guard lock(mutex_);
          if (revision_ != revision) return;  // a newer step has arrived
        }
        listener->handle(action);
      },
      Qt::QueuedConnection);
}

// The returned pointers keep the artworks alive past the lock, so none is destroyed while the
// mutex is held. Resetting the last evidence to minus infinity lets the next reveal start a hold
// without waiting for the spacing.
std::vector<std::shared_ptr<SwitcherArtwork>> SwitcherShortcuts::hideAllLocked() {
  std::vector<std::shared_ptr<SwitcherArtwork>> hidden;
  std::erase_if(artwork_, [](const std::weak_ptr<SwitcherArtwork>& a) { return a.expired(); });
  for (const auto& weak : artwork_) {
    if (auto artwork = weak.lock()) {
      artwork->lastEvidence_ = SwitcherArtwork::never;
      artwork->visibleUntil_ = SwitcherArtwork::never;
      hidden.push_back(std::move(artwork));
    }
  }
  return hidden;
}

void SwitcherShortcuts::repaintLater(std::vector<std::shared_ptr<SwitcherArtwork>> artworks) {
  if (artworks.empty()) return;
  std::vector<std::weak_ptr<SwitcherArtwork>> weak(artworks.begin(), artworks.end());
  artworks.clear();  // the last owner may be the panel, which lives on the main thread
  QMetaObject::invokeMethod(
      main_.get(),
      [weak = std::move(weak)] {
        for (const auto& w : weak) {
          if (auto artwork = w.lock()) {
            // A QTimer may only be stopped on its own thread, which is why this waits for the main
            // thread.
            artwork->holdEnd_->stop();
            if (artwork->repaint_) artwork->repaint_();
          }
        }
      },
      Qt::QueuedConnection);
}

std::uint64_t SwitcherShortcuts::opening() const {
  const std::lock_guard lock(mutex_);
  return gesture_;
}

bool SwitcherShortcuts::hasLiveChord() const {
  const std::lock_guard lock(mutex_);
  return inChord_;
}

bool SwitcherShortcuts::isInStandby() const {
  const std::lock_guard lock(mutex_);
  return modifierStandby_;
}

bool SwitcherShortcuts::cancelled() const {
  const std::lock_guard lock(mutex_);
  return escaped_;
}

bool SwitcherShortcuts::tapAvailable() const {
  const std::lock_guard lock(mutex_);
  return tapAvailable_;
}

bool SwitcherShortcuts::permitsOpening() const {
  const std::lock_guard lock(mutex_);
  return !escaped_ && !released_;
}

void SwitcherShortcuts::setSelectionTargets(std::vector<QRectF> frames) {
  const std::lock_guard lock(mutex_);
  // Frames that arrive after the chord has ended are dropped, so they cannot refill the list that
  // receive cleared.
  if (inChord_) selectionTargets_ = std::move(frames);
}

bool SwitcherShortcuts::takePendingOpen() {
  const std::lock_guard lock(mutex_);
  // Reading and clearing in one step means that a Tab is taken once.
  return std::exchange(pendingOpen_, false);
}

bool SwitcherShortcuts::beginModifierStandby() {
  // Asked before locking, to keep the call out of the mutex. Secure input allows a standby even
  // when a tap exists.
  const bool secure = input_.secureInputEnabled();
  const std::lock_guard lock(mutex_);
  if (!secure && tapAvailable_) return false;  // the tap follows the gesture
  if (inChord_ || modifierStandby_) return false;
  ++gesture_;
  modifierStandby_ = true;
  released_ = escaped_ = false;
  return true;
}

bool SwitcherShortcuts::endModifierStandby() {
  std::vector<std::shared_ptr<SwitcherArtwork>> hidden;
  {
    const std::lock_guard lock(mutex_);
    // False also when a Tab has meanwhile turned the standby into a chord; the release then comes
    // from the tap.
    if (!modifierStandby_) return false;
    modifierStandby_ = false;
    released_ = true;
    hidden = hideAllLocked();
  }
  // Repaints directly instead of queuing, as the caller is already on the main thread.
  for (const auto& artwork : hidden) {
    artwork->holdEnd_->stop();
    if (artwork->repaint_) artwork->repaint_();
  }
  return true;
}

std::shared_ptr<SwitcherArtwork> SwitcherShortcuts::registerArtwork(std::function<void()> repaint, bool tracksLiquid) {
  // The constructor is private, so make_shared cannot reach it. The list below keeps only a weak
  // pointer; the caller's copy decides how long the artwork lives.
  std::shared_ptr<SwitcherArtwork> artwork(new SwitcherArtwork(std::move(repaint), tracksLiquid));
  const std::lock_guard lock(mutex_);
  std::erase_if(artwork_, [](const std::weak_ptr<SwitcherArtwork>& a) { return a.expired(); });
  artwork_.push_back(artwork);
  return artwork;
}

bool SwitcherShortcuts::reveal(SwitcherArtwork& artwork) {
  const double now = clock_.mediaTime();
  bool started = false;
  {
    const std::lock_guard lock(mutex_);
    if (escaped_ || released_) return false;
    // A call at 10.000 holds until 10.150; one at 10.010 returns true but changes nothing; one at
    // 10.030 extends the hold to 10.180.
    if (now - artwork.lastEvidence_ > kHoldSpacing) {
      artwork.lastEvidence_ = now;
      artwork.visibleUntil_ = now + kHold;
      started = true;
    }
  }
  if (started) {
    // The hold ends on the media clock; the timer only wakes the repaint.
    artwork.holdEnd_->start(static_cast<int>(std::ceil(kHold * 1000)) + 1);
  }
  return true;
}

}  // namespace kd::switcher
