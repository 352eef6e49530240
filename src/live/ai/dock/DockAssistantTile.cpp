/*
 * Runs the pass loop of one AI tile and routes what it learns to the Dock. A pass looks up the
 * running application, asks the detector on a reader pool, and resumes in afterDetection, which
 * decides on a usage fetch, reports a status and hands over to the frame update. passRunning_
 * stays set across the wait for the detector, so passes do not overlap, and endPass arms a
 * single-shot timer for the next one. Fetch answers arrive independently of passes and go to the
 * store. Callbacks given to others test life_ before touching the tile, because they may fire
 * after it is gone.
 */
#include "live/ai/dock/DockAssistantTile.h"

#include "dock/native/DockRendering.h"
#include "dock/native/InstalledAppBundle.h"
#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/overlay/NativeOrPanels.h"
#include "finish/FinishInteraction.h"
#include "finish/LiveFinish.h"
#include "finish/UsageLabelOverlay.h"
#include "finish/UsageTransition.h"
#include "live/ai/dock/AssistantPanelArtwork.h"
#include "live/ai/dock/AssistantTileSurface.h"
#include "live/ai/dock/SensorClients.h"
#include "live/ai/dock/StripCache.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/AssistantTileStore.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/live/UsageDashboards.h"
#include "live/ai/product/ThinkingPulse.h"
#include "platform/KnownApplications.h"
#include "platform/MainThread.h"
#include "platform/ReaderPools.h"
#include "platform/RunOnPool.h"
#include "platform/desktop/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <limits>

namespace kd {

Q_LOGGING_CATEGORY(assistantTileLog, "kaleidrop.ai.AssistantTile")

namespace {

using dock::DockArtworkPanel;
using dock::PanelSurface;

// A time this far back makes `now - lastRefresh_` infinite, so any refresh interval has passed and
// the next decision fetches at once.
constexpr double kDistantPast = -std::numeric_limits<double>::infinity();

// An empty identifier counts as none, which makes running() skip the identifier test and match on
// the bundle path alone.
std::optional<std::string> bundleIdentifierAt(const platform::InstalledApps& apps, const std::string& path) {
  const std::optional<platform::InstalledApp> app = apps.application(path);
  if (!app || app->identifier.empty()) return std::nullopt;
  return app->identifier;
}

}  // namespace

// The initializers build on each other: appPath_ and name_ come from appURL_, and
// bundleIdentifier_ from appPath_. Members are initialized in declaration order, so the order in
// the class must keep appURL_ before appPath_ and appPath_ before bundleIdentifier_.
DockAssistantTile::DockAssistantTile(const PresenterServices& services, const AssistantTileParts& parts,
                                     AssistantTileStore& store, const LiveProfile& profile)
    : services_(services),
      parts_(parts),
      store_(store),
      id_(profile.id),
      product_(profile.product),
      appURL_(profileApp(profile, services.system.installedApps, services.system.places)),
      appPath_(QDir::cleanPath(appURL_.toLocalFile()).toStdString()),
      name_(QFileInfo(QDir::cleanPath(appURL_.toLocalFile())).completeBaseName().toStdString()),
      bundleIdentifier_(bundleIdentifierAt(services.system.installedApps, appPath_)),
      codexHome_(QDir::homePath() + "/.codex"),
      finish_(std::make_unique<LiveFinish>(services.renderers)),
      nativeRoute_(std::make_unique<NativeTileRoute>(services.nativeTiles, kLiveStripSide)),
      lastRefresh_(kDistantPast),
      previewUntil_(kDistantPast),
      transitionStart_(kDistantPast) {
  KD_ASSERT_MAIN_THREAD();
  resetLabels();
  // Single shot, so the pause is counted from the end of a pass and a slow detector cannot make
  // passes pile up.
  loop_.setSingleShot(true);
  loop_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&loop_, &QTimer::timeout, [this] { poll(); });
  const PanelSurface kinds[] = {PanelSurface::dock, PanelSurface::switcher};
  // Index 0 is the Dock tile and index 1 the switcher button; panel(), view() and nativeFrame()
  // rely on this order. life_ is declared after surfaces_ and so expires first, which turns a
  // drawing step that fires while the panels are being destroyed into a no-op.
  for (int i = 0; i < 2; ++i) {
    auto& surface = surfaces_[i] = std::make_unique<Surface>(services.system.clock);
    surface->panel = std::make_unique<DockArtworkPanel>(services.overlayClock, appPath_, surface->view, kinds[i], 1, 0,
                                                        [weak = std::weak_ptr<int>(life_), this, i](bool) {
                                                          if (weak.lock()) draw(i);
                                                        });
  }
  // Must come last: this pass can already hide or draw, which uses the panels and label overlays
  // made above.
  poll();
}

// Work in flight is only told to stop, not waited for. The fetch's callback shares the Fetch
// object and also checks life_, so a late answer finds nothing to write to.
DockAssistantTile::~DockAssistantTile() {
  loop_.stop();
  strip_.request_stop();
  if (fetch_) fetch_->cancelled = true;
}

// ---- the loop

void DockAssistantTile::poll() {
  // Until endPass clears the flag, further calls return here; a disabled tile never starts another
  // pass.
  if (passRunning_ || disabled_) return;
  passRunning_ = true;
  const std::optional<NativeTileApp> app = running();
  if (!app) {
    notRunningPass();
    endPass();
    return;
  }
  const pid_t pid = app->pid;
  // An empty observedPid_ also differs from pid, so the first pass takes this branch too and
  // clears a reading left in the store. Only the hide() is reserved for a real change of process.
  if (observedPid_ != pid) {
    // A new instance replaced the one followed: start over, and read its usage now.
    if (observedPid_) hide();
    observedPid_ = pid;
    store_.storeUsage(id_, std::nullopt, std::nullopt, std::nullopt);
    // Lets refreshDecision in this same pass fetch without waiting for the interval, provided no
    // fetch is in flight.
    lastRefresh_ = kDistantPast;
  }
  // Everything the detector needs is gathered here on the main thread. The worker gets copies of
  // the question and of the detect function and does not capture the tile, so the tile may go
  // while it reads.
  const ActivityQuestion question{
      .product = product_, .pulse = pulse(), .clients = {pid}, .codexHome = codexHome_, .pid = pid};
  // Accessibility walks and /proc scans: blocking readers.
  platform::runOnPool(
      services_.system.readers.blockingReaders(), life_,
      [detect = parts_.detect, question] {
        ActivityAnswer answer = detect ? detect(question) : ActivityAnswer{};
        // With the switch off the access is still checked, but nothing answers.
        answer.responding = answer.responding && question.pulse;
        return answer;
      },
      [this, pid](const ActivityAnswer& answer) { afterDetection(pid, answer); });
}

void DockAssistantTile::endPass() {
  // Cleared even for a disabled tile, so passRunning() turns false once the outstanding detection
  // has come back.
  passRunning_ = false;
  // A disabled tile's loop has ended.
  if (!disabled_) loop_.start(static_cast<int>(parts_.pause * 1000));
}

// Draws the idle picture only when the application has just quit, nothing is rendered or the style
// changed; other passes keep the frame and only renew the tracking. observedPid_ is reset after
// that test, which needs the old value.
void DockAssistantTile::notRunningPass() {
  const std::optional<LiveProfile> profile = store_.liveProfile(id_);
  if (!profile) {
    hide();
    return;
  }
  if (observedPid_ || !rendered_ || rendered_->style != profile->style) {
    hide();
    idleFrame(*profile);
  }
  startTracking();
  observedPid_.reset();
  // A response cut off by the quit must not count as one that ended, or the next launch would
  // schedule a refresh for it.
  wasResponding_ = false;
  responseRefreshAt_.reset();
  report("Waiting for " + name_);
}

// The detector may have taken a while, so what poll() established is checked again. If the
// application quit or was relaunched, the answer is dropped and observedPid_ is left alone, so the
// next pass still notices the change.
void DockAssistantTile::afterDetection(pid_t pid, const ActivityAnswer& answer) {
  if (disabled_) {
    endPass();
    return;
  }
  const std::optional<NativeTileApp> app = running();
  if (!app || app->pid != pid) {
    hide();
    endPass();
    return;
  }
  // Comes before the Dock check, so usage is still fetched while the tile has no place to be
  // shown.
  refreshDecision(answer.responding);
  if (!services_.rendering.allowsNativeTiles(appPath_) && surfaces_[0]->panel->dockLists().empty()) {
    hide();
    report("Allow access to the Dock");
    endPass();
    return;
  }
  // A refused access only changes the status line; the frames are updated all the same.
  if (answer.accessError != 0) {
    report(std::string("Allow access to ") + (product_ == Product::cursor ? "Cursor" : "Claude") + " for thinking");
  } else {
    report(answer.responding ? "Responding" : "Idle");
  }
  const std::optional<LiveProfile> profile = store_.liveProfile(id_);
  if (!profile) {
    hide();
    endPass();
    return;
  }
  // Unlike the returns above, this path does not call endPass itself; ending the pass is left to
  // updateFrames.
  updateFrames(*profile, answer.responding, pid);
}

std::optional<NativeTileApp> DockAssistantTile::running() const {
  platform::RunningApplications& apps = services_.system.desktop.runningApplications;
  const InstalledAppBundle bundle(appPath_);
  for (const platform::RunningApplication& candidate : apps.applications()) {
    if (candidate.terminated || candidate.bundlePath.empty()) continue;
    if (bundleIdentifier_ && !platform::sameApplication(candidate.bundleIdentifier, *bundleIdentifier_)) continue;
    if (!bundle.matches(candidate.bundlePath)) continue;
    const pid_t pid = candidate.pid;
    // The closure looks the pid up anew on each call, and a process that has left the list counts
    // as terminated. It captures the application list and the pid, not the tile.
    return NativeTileApp{pid, candidate.bundlePath, [&apps, pid] {
                           for (const platform::RunningApplication& a : apps.applications()) {
                             if (a.pid == pid) return a.terminated;
                           }
                           return true;
                         }};
  }
  return std::nullopt;
}

bool DockAssistantTile::pulse() const {
  switch (product_) {
    case Product::chat:
      return true;
    case Product::claude:
      return services_.defaults.get(kAnimateClaude);
    case Product::cursor:
      return services_.defaults.get(kAnimateCursor);
  }
  return true;
}

void DockAssistantTile::disable() {
  // Set first, so that a detection still in flight ends its pass without arming the timer again.
  disabled_ = true;
  loop_.stop();
  if (fetch_) fetch_->cancelled = true;
  hide();
}

// ---- usage

void DockAssistantTile::refreshDecision(bool responding) {
  const double now = services_.system.clock.mediaTime();
  if (wasResponding_ && !responding) responseRefreshAt_ = now + 2;
  wasResponding_ = responding;
  // Being signed out takes precedence over responding, so such a profile is asked every 300 s even
  // while its application answers.
  const double interval = store_.needsSignIn(id_) ? 300 : responding ? 30 : 60;
  // With a response ending at 100 and the last fetch started at 95, the refresh is wanted at 102,
  // but only 7 s have passed then; it becomes due at 103.
  const bool dueAfterResponse = responseRefreshAt_ && *responseRefreshAt_ <= now && now - lastRefresh_ >= 8;
  if (!fetch_ && (now - lastRefresh_ >= interval || dueAfterResponse)) {
    // A scheduled fetch also satisfies the one wanted after a response. While another fetch runs,
    // the wish is kept for a later pass.
    responseRefreshAt_.reset();
    refreshUsage();
  }
}

void DockAssistantTile::refreshUsage() {
  KD_ASSERT_MAIN_THREAD();
  if (fetch_) return;
  // Counted from the start of the fetch and whatever its outcome, so a failure is not retried
  // before the interval is over.
  lastRefresh_ = services_.system.clock.mediaTime();
  const auto fetch = fetch_ = std::make_shared<Fetch>();
  // Life is checked before `this` is used. A cancelled fetch stores nothing but still frees the
  // slot, provided fetch_ is still this one.
  UsageDone done = [weak = std::weak_ptr<int>(life_), this, fetch](const UsageAnswer& answer) {
    if (!weak.lock()) return;
    if (!fetch->cancelled) storeAnswer(answer);
    if (fetch_ == fetch) fetch_.reset();
  };
  if (product_ == Product::chat) {
    if (parts_.codexReading) {
      parts_.codexReading(appURL_, id_.toString(QUuid::WithoutBraces).toUpper().toStdString(), std::move(done));
    } else {
      // Queued, so that `done` runs from the event loop and not inside refreshUsage.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [done = std::move(done)] { done(UsageFailure::unavailable); },
          Qt::QueuedConnection);
    }
    return;
  }
  UsageDashboard& dashboard = parts_.dashboards.session(id_, product_);
  dashboard.onUsageChange = [weak = std::weak_ptr<int>(life_), this](const Reading& reading) {
    if (weak.lock()) usageChanged(reading);
  };
  dashboard.reading(std::move(done));
}

void DockAssistantTile::storeAnswer(const UsageAnswer& answer) {
  if (const Reading* reading = std::get_if<Reading>(&answer)) {
    // An invalid reading is still stored; only its status text differs. The `false` withdraws an
    // earlier request to sign in.
    store_.storeUsage(id_, *reading, false, reading->valid(parts_.now()) ? "Live usage" : "Usage unavailable");
    return;
  }
  if (std::get<UsageFailure>(answer) == UsageFailure::signedOut) {
    store_.storeUsage(id_, std::nullopt, true, "Sign in to " + name_ + " to show usage.");
  } else {
    store_.storeUsage(id_, std::nullopt, false, name_ + " usage unavailable.");
  }
}

void DockAssistantTile::usageChanged(const Reading& reading) {
  // Inert once the profile's tile was replaced or removed, or its application quit.
  if (store_.runningTile(id_) != this || !running()) return;
  store_.storeUsage(id_, reading, std::nullopt, "Live usage");
}

void DockAssistantTile::report(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  qCInfo(assistantTileLog, "Activity: %s", text.c_str());
}

// ---- showing

void DockAssistantTile::hide() {
  // Stops the render in flight before the state it was meant for is cleared. With rendered_ empty,
  // the next pass without a running application draws its idle frame afresh.
  strip_.request_stop();
  nativeRoute_->reset();
  for (const auto& surface : surfaces_) surface->panel->hide();
  for (const auto& surface : surfaces_) surface->view.play(nullptr);
  usesCompositor_ = false;
  firstVisibleOpening_.reset();
  if (sensor_) setSensor(false);
  resetLabels();
  rendered_.reset();
  StripCache::shared().remove(id_);
  frames_.reset();
  playback_.reset();
  transition_.reset();
}

void DockAssistantTile::resetLabels() {
  // Under Reduce Motion labels revealed by the pointer show at once instead of fading in.
  for (auto& labels : usageLabels_) {
    labels = std::make_unique<UsageLabelOverlay>([this] { return services_.system.desktop.motion.reduceMotion(); });
  }
}

void DockAssistantTile::setSensor(bool on) {
  parts_.sensor.set(id_, on);
  sensor_ = on;
}

void DockAssistantTile::startTracking() {
  const std::optional<LiveProfile> profile = store_.liveProfile(id_);
  // The record reads the application's bundle: made again only when the profile changed.
  if (profile != finishProfile_) {
    finishApp_ = profile ? std::optional(assistantApp(*profile, services_.system.installedApps, services_.system.places,
                                                      parts_.originals))
                         : std::nullopt;
    finishProfile_ = profile;
  }
  const bool conditional = labelsConditional();
  const bool transitionRuns = transitionRunning();
  const bool liveFinish = finishApp_ && finishApp_->hasLiveFinish();
  // Strips of exactly 120 frames play at 60 on the panels; others play at 30.
  const bool waterStrip = frames_ && frames_->frameCount == 120;
  double panelRate = 30;
  bool moving = transitionRuns;
  if (conditional) {
    panelRate = 60;
    moving = true;
  } else if (frames_) {
    panelRate = waterStrip ? 60 : 30;
    moving = true;
  }
  double nativeRate = 1;
  if (conditional) {
    nativeRate = 60;
  } else if (moving || liveFinish) {
    // The native tile normally follows the panels. The exception is a 120-frame strip shown while
    // not thinking, with no live finish or transition: the panels run at 60 and the native tile at
    // 30. With nothing moving it stays at 1.
    nativeRate = rendered_ && !rendered_->thinking && waterStrip && !liveFinish && !transitionRuns ? 30 : panelRate;
  }
  // Without a still or a strip there is nothing to show, so no application is passed on.
  const std::optional<NativeTileApp> app = !still_.isNull() || frames_ ? running() : std::nullopt;
  dock::showNativeOrPanels(
      *nativeRoute_, app, nativeRate,
      [weak = std::weak_ptr<int>(life_), this]() -> std::optional<QImage> {
        if (!weak.lock()) return std::nullopt;
        return nativeFrame();
      },
      surfaces_, panelRate);
}

std::optional<QImage> DockAssistantTile::nativeFrame() {
  TileInteraction at;
  // The pointer and modifier state are read only when the finish or the labels depend on them;
  // otherwise the default interaction is used.
  if ((finishApp_ && finishApp_->hasLiveFinish()) || labelsConditional()) {
    const bool command = (services_.system.desktop.input.modifierFlags() & platform::kCommandModifier) != 0;
    at = finishInteraction(surfaces_[0]->panel.get(), surfaces_[1]->panel.get(),
                           command ? Qt::ControlModifier : Qt::NoModifier);
  }
  // Labels are drawn into the frame first, so the finish is applied over them.
  const QImage frame = finish_->render(labeledFrame(at.frame, at.selected), finishApp_ ? &*finishApp_ : nullptr,
                                       at.frame, at.selected, false, stripSide());
  if (frame.isNull()) return std::nullopt;
  return frame;
}

const dock::DockArtworkPanel& DockAssistantTile::panel(int index) const { return *surfaces_[index]->panel; }

const AssistantPanelArtwork& DockAssistantTile::view(int index) const { return surfaces_[index]->view; }

const NativeTileRoute& DockAssistantTile::route() const { return *nativeRoute_; }

void DockAssistantTile::draw(int index) { drawInto(*surfaces_[index]); }

}  // namespace kd
