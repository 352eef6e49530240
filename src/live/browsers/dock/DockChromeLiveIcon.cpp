/*
 * Follows a running Chrome and shows its spinning orb or custom artwork on its tile. A timer
 * drives poll(), which settles the simple cases itself and otherwise reads Chrome's loading state
 * on a reader pool; the result goes through setActivity() to updatePresentation(). That method
 * picks one way to show frames: the native tile route, which pulls them from
 * finishedNativeFrame(), or two overlay panels, for the Dock and the app switcher, whose callbacks
 * run refreshFinish(). Once stop() has run, the controller does not start again.
 */
#include "live/browsers/dock/DockChromeLiveIcon.h"

#include "dock/native/DockRendering.h"
#include "dock/native/InstalledAppBundle.h"
#include "dock/native/NativeTileApp.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "finish/FinishInteraction.h"
#include "platform/KnownApplications.h"
#include "platform/MainThread.h"
#include "platform/ReaderPools.h"
#include "platform/RunOnPool.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>

#include <cmath>

Q_LOGGING_CATEGORY(chromeLiveLog, "kaleidrop.browsers.ChromeLive")

namespace kd {

namespace {

using dock::DockArtworkPanel;
using dock::PanelSurface;

constexpr double kSpinRate = 30;
constexpr double kStillRate = 1;
constexpr int kMinimumSide = 256;

int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

// These are the states in which Chrome could not be read. setActivity() delays the next poll after
// them, while idle and loading keep the normal pace.
bool holdsOff(ChromeActivity activity) {
  return activity == ChromeActivity::accessibility || activity == ChromeActivity::automation ||
         activity == ChromeActivity::waiting || activity == ChromeActivity::unavailable;
}

}  // namespace

// The view in a panel: the finished frame over the still plate.
struct DockChromeLiveIcon::Disc final : dock::PanelArtwork {
  void paint(QPainter& painter, const QRectF& rect) override {
    const QImage shown = this->shown();
    if (!shown.isNull()) painter.drawImage(rect, shown);
  }
  // A finished frame wins, then the plate if it may be drawn; otherwise the image is null and
  // paint() leaves the panel empty.
  QImage shown() const { return !finished.isNull() ? finished : drawsPlate ? plate : QImage(); }

  QImage finished;
  QImage plate;
  bool drawsPlate = false;
  bool spins = false;
};

DockChromeLiveIcon::DockChromeLiveIcon(const PresenterServices& services, const QUrl& url, bool requestAccess,
                                       std::optional<bool> spinEnabled, const QImage& artwork,
                                       const std::optional<LocalApp>& finishApp, ChromeTimings timings)
    : services_(services),
      timings_(timings),
      chromeURL_(QUrl::fromLocalFile(standardPath(url))),
      path_(chromeURL_.toLocalFile().toStdString()),
      spinEnabled_(spinEnabled == true),
      finishApp_(finishApp),
      route_(services.nativeTiles, kMinimumSide),
      disc_(std::make_unique<Disc>()),
      switcherDisc_(std::make_unique<Disc>()) {
  KD_ASSERT_MAIN_THREAD();
  // The panels keep drawing from the discs given here, so the discs are created first, in the
  // initializer list.
  panel_ = std::make_unique<DockArtworkPanel>(services_.overlayClock, path_, *disc_, PanelSurface::dock, 1, 0,
                                              [this](bool) { refreshFinish(true); });
  switcher_ = std::make_unique<DockArtworkPanel>(services_.overlayClock, path_, *switcherDisc_, PanelSurface::switcher,
                                                 1, 0, [this](bool) { refreshFinish(false); });
  setArtwork(artwork);
  // The poll: what may be shown, and whether Chrome loads.
  pollTimer_.setInterval(milliseconds(timings_.poll));
  connect(&pollTimer_, &QTimer::timeout, this, &DockChromeLiveIcon::poll);
  pollTimer_.start();
  // Both branches poll at once, so the first state does not wait for the timer.
  if (requestAccess) {
    requestPermissions();
  } else {
    poll();
  }
}

DockChromeLiveIcon::~DockChromeLiveIcon() { stop(); }

void DockChromeLiveIcon::setArtwork(const QImage& artwork) {
  // Without custom artwork the installed icon only feeds the orb: drawsPlate_ stays false, so it
  // is not shown as a still plate.
  base_ = !artwork.isNull() ? artwork : services_.system.installedApps.icon(path_, 512);
  orb_ = services_.renderers.live.chromeOrb && !base_.isNull() ? services_.renderers.live.chromeOrb(base_) : nullptr;
  drawsPlate_ = !artwork.isNull();
  for (Disc* disc : {disc_.get(), switcherDisc_.get()}) {
    disc->drawsPlate = drawsPlate_;
    disc->plate = base_;
  }
}

void DockChromeLiveIcon::configure(std::optional<bool> spinEnabled, const QImage& artwork,
                                   const std::optional<LocalApp>& finishApp) {
  KD_ASSERT_MAIN_THREAD();
  if (stopped_) return;
  finishApp_ = finishApp;
  // A probe already running was started under the old settings. Its result carries the old number
  // and is dropped when it arrives.
  ++generation_;
  spinEnabled_ = spinEnabled == true;
  setArtwork(artwork);
  // Lifts any hold-off, so that the poll below is not delayed by an earlier failure.
  retryAfter_ = -std::numeric_limits<double>::infinity();
  // Turning the spin off takes effect here, because the poll below returns early while a probe is
  // running.
  if (!spinEnabled_ && activity_ != ChromeActivity::idle) {
    activity_ = ChromeActivity::idle;
    emit activityChanged();
  }
  updatePresentation();
  poll();
}

void DockChromeLiveIcon::requestPermissions() {
  if (stopped_) return;
  shouldPrompt_ = true;
  retryAfter_ = -std::numeric_limits<double>::infinity();
  // The stand-in desktop has no accessibility prompt to show: the permission card tells
  // the user where to grant trust.
  poll();
}

// May be called more than once; the destructor calls it too. The flag is set first, so poll() and
// updatePresentation() do nothing from then on.
void DockChromeLiveIcon::stop() {
  if (stopped_) return;
  stopped_ = true;
  pollTimer_.stop();
  route_.reset();
  switcher_->hide();
  panel_->hide();
}

bool DockChromeLiveIcon::mayUseNativeTiles() const { return services_.rendering.allowsNativeTiles(path_); }

// The identifier alone is not enough: the bundle path must match as well, so another installed
// copy of Chrome is not followed.
std::optional<std::int32_t> DockChromeLiveIcon::runningChrome() const {
  const InstalledAppBundle bundle(path_);
  for (const platform::RunningApplication& app : services_.system.desktop.runningApplications.applications()) {
    if (platform::sameApplication(app.bundleIdentifier, bundleID) && !app.terminated &&
        bundle.matches(app.bundlePath)) {
      return app.pid;
    }
  }
  return std::nullopt;
}

void DockChromeLiveIcon::poll() {
  if (stopped_ || checking_ || services_.system.clock.mediaTime() < retryAfter_) return;
  ++decisions_;
  canPositionArtwork_ = services_.system.desktop.trust.isTrusted();
  // Either way of showing frames is enough to go on. Accessibility is reported only when native
  // tiles are not allowed and trust is missing too.
  if (!mayUseNativeTiles() && !canPositionArtwork_) {
    setActivity(ChromeActivity::accessibility);
    return;
  }
  const std::optional<std::int32_t> pid = runningChrome();
  if (!pid) {
    setActivity(ChromeActivity::waiting);
    return;
  }
  if (!spinEnabled_) {
    setActivity(ChromeActivity::idle);
    return;
  }
  const std::uint64_t generation = generation_;
  // Only one probe carries the request to prompt. The early returns above leave it set for a later
  // poll.
  const bool prompt = std::exchange(shouldPrompt_, false);
  // Set before the probe starts, so timer ticks in the meantime do not start a second one.
  checking_ = true;
  platform::Automation* automation = &services_.system.desktop.automation;
  // The probe touches only the desktop's services, which outlive the tile, so a tile
  // that goes while it runs need not wait for it.
  platform::runOnPool(
      services_.system.readers.blockingReaders(), this,
      [automation, pid = *pid, prompt] { return ChromeLoading::read(pid, prompt, *automation); },
      [this, generation](ChromeActivity found) {
        // A stopped controller stays checking, so it never probes again.
        if (stopped_) return;
        // Cleared even when the result is out of date; otherwise polling would end after a
        // configure() during a probe.
        checking_ = false;
        if (generation == generation_) setActivity(found);
      });
}

void DockChromeLiveIcon::setActivity(ChromeActivity activity) {
  // With a hold-off of 5 s, a failure at time 100 makes poll() return early until 105.
  if (holdsOff(activity)) retryAfter_ = services_.system.clock.mediaTime() + timings_.holdOff;
  if (activity != activity_) {
    qCInfo(chromeLiveLog, "Chrome state: %s, custom artwork: %d", rawValue(activity).data(), int(drawsPlate_));
    activity_ = activity;
    emit activityChanged();
  }
  // Runs even when the activity is unchanged, since trust, reduced motion or the running
  // application may have changed since the last poll.
  updatePresentation();
}

void DockChromeLiveIcon::updatePresentation() {
  if (stopped_) return;
  spins_ = spinEnabled_ && activity_ == ChromeActivity::loading && !services_.system.desktop.motion.reduceMotion();
  disc_->spins = switcherDisc_->spins = spins_;
  const bool visible = drawsPlate_ || spins_;
  std::optional<NativeTileApp> target;
  // With nothing to show or no native tiles allowed, the route gets an empty target.
  if (visible && mayUseNativeTiles()) {
    target = findNativeTileApp(services_.system.desktop.runningApplications, bundleID, InstalledAppBundle(path_));
  }
  // A live finish follows the pointer and selection, so even a still icon then needs the fast
  // rate.
  const double rate = spins_ || finishApp_ ? kSpinRate : kStillRate;
  // The route keeps this callback, so it checks that the controller still exists before using it.
  const bool native = route_.update(target, rate, [self = QPointer(this)]() -> std::optional<QImage> {
    if (!self) return std::nullopt;
    return self->finishedNativeFrame();
  });
  // The native route comes first. The panels are the fallback and need trust to be placed over the
  // tile.
  if (native) {
    panel_->stopTracking();
    switcher_->stopTracking();
  } else if (visible && canPositionArtwork_) {
    panel_->track(kSpinRate);
    switcher_->track(kSpinRate);
  } else {
    panel_->hide();
    switcher_->hide();
  }
}

// The phase comes from the shared clock and runs from 0 up to 1.5 s: at time 100 it is 1.0. Frames
// for the Dock, the switcher and the editor therefore stay in step.
double DockChromeLiveIcon::orbTime() const { return std::fmod(services_.system.clock.mediaTime(), 1.5); }

QImage DockChromeLiveIcon::nativeFrame() {
  if (!orb_) return {};
  return disc_->spins ? orb_(orbTime()) : base_;
}

QImage DockChromeLiveIcon::editorFrame(bool preview) {
  KD_ASSERT_MAIN_THREAD();
  if (!orb_) return {};
  // A preview turns the orb even when Chrome is idle; without an orb renderer or an icon the
  // result is null.
  return preview || disc_->spins ? orb_(orbTime()) : base_;
}

std::optional<QImage> DockChromeLiveIcon::finishedNativeFrame() {
  QImage frame = nativeFrame();
  if (finishApp_) {
    const bool command = (services_.system.desktop.input.modifierFlags() & platform::kCommandModifier) != 0;
    // Qt reports the Mac's Command key as ControlModifier, hence the translation.
    const TileInteraction at =
        finishInteraction(panel_.get(), switcher_.get(), command ? Qt::ControlModifier : Qt::NoModifier);
    // Made on first need, then shared with refreshFinish().
    if (!finish_) finish_ = std::make_unique<LiveFinish>(services_.renderers);
    frame = finish_->render(frame, &*finishApp_, at.frame, at.selected, false, kMinimumSide);
  }
  if (frame.isNull()) return std::nullopt;
  return frame;
}

void DockChromeLiveIcon::refreshFinish(bool dock) {
  DockArtworkPanel& panel = dock ? *panel_ : *switcher_;
  Disc& disc = dock ? *disc_ : *switcherDisc_;
  if (!finishApp_) {
    // Clearing the frame when the orb is still lets the disc fall back to its plate.
    disc.finished = disc.spins ? nativeFrame() : QImage();
  } else {
    // Only the switcher has a selected button to ask about; for the Dock this stays unset.
    std::optional<bool> selected;
    if (!dock) {
      const std::optional<TileInteraction> button = panel.nativeInteraction();
      selected = button ? button->selected : std::nullopt;
    }
    if (!finish_) finish_ = std::make_unique<LiveFinish>(services_.renderers);
    disc.finished =
        finish_->render(nativeFrame(), &*finishApp_, panel.artworkPointerFrame(), selected, false, kMinimumSide);
  }
  panel.redisplay();
}

std::vector<const dock::DockArtworkPanel*> DockChromeLiveIcon::panels() const {
  return {panel_.get(), switcher_.get()};
}

// The index follows the order of panels(): 0 is the Dock, 1 the switcher, and anything above gives
// a null image.
QImage DockChromeLiveIcon::shownImage(std::size_t panel) const {
  if (panel > 1) return {};
  return (panel == 0 ? *disc_ : *switcherDisc_).shown();
}

}  // namespace kd
