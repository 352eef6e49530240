/*
 * Keeps a live tile per target application that has something to show, and decides where its
 * frames go. configure() turns targets into tiles and starts or stops the poll loop; read()
 * gathers badge counts and Mail's state on a worker, and received() passes them on the main thread
 * to update(), which advances the tile's state and picks the native route, the overlay panels or
 * both. Between polls the panels and the route pull frames through draw() and
 * finishedNativeFrame(). A generation number ties results to the polling run that asked for them.
 */
#include "live/mail/dock/DockMailActivityTiles.h"

#include "dock/native/DockRendering.h"
#include "dock/native/NativeProcessTile.h"
#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/overlay/OverlaySurfaces.h"
#include "finish/FinishInteraction.h"
#include "finish/LiveFinish.h"
#include "live/badges/read/DockBadges.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/render/MailTileView.h"
#include "live/mail/tiles/MailTileState.h"
#include "platform/MainThread.h"
#include "platform/ResolvedPath.h"
#include "platform/desktop/System.h"

#include <QLocale>
#include <QPainter>

#include <cmath>
#include <set>

namespace kd {
namespace {

// Native frames and the finish are asked for at this many pixels a side.
constexpr int kSide = 256;

int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

// A target's key: its bundle path with symbolic links resolved.
std::string keyOf(const QUrl& url) { return platform::resolvedPath(url.toLocalFile()).toStdString(); }

// True for targets that stay off the native route: no finish, and no envelope other than classic.
// A plain badge target passes and so does a classic Mail target; a midnight theme or a finish
// makes it false.
bool overlayOnly(const MailActivityTiles::Target& target) {
  return !target.finishApp && (!target.mail || target.mail->envelope() == MailTheme::classic);
}

}  // namespace

// Held by shared_ptr so that the callbacks given to panels and route can keep weak pointers and do
// nothing once the tile is gone. weak_from_this() is still empty in the constructor, so the panels
// are made later, by createPanels().
struct DockMailActivityTiles::Tile final : std::enable_shared_from_this<Tile> {
  // One panel and the view it draws.
  struct Surface final : dock::PanelArtwork {
    void paint(QPainter& painter, const QRectF& rect) override { view.paint(painter, rect); }
    MailTileView view;
    // Declared after the view and so destroyed before it: the panel paints through this Surface,
    // and its callbacks reach into the view.
    std::unique_ptr<dock::DockArtworkPanel> panel;
  };

  Tile(const PresenterServices& presenterServices, MailArtwork& mailArtwork, Target tileTarget, double now)
      : services(presenterServices),
        artwork(mailArtwork),
        target(std::move(tileTarget)),
        finish(presenterServices.renderers),
        route(presenterServices.nativeTiles, kSide) {
    state.epoch = now;
  }

  double now() const { return services.system.clock.mediaTime(); }
  bool still() const { return services.system.desktop.motion.reduceMotion(); }

  // The envelope frame of the mode, reflection included; the last one again while the
  // request is the same, so that views redraw only when the frame changes.
  QImage baseFrame(double elapsed, bool isStill) {
    const std::optional<MailFrameRequest> request = state.baseFrame(target, elapsed, isStill);
    if (!request) return {};
    const MailTheme theme = target.mail ? target.mail->envelope() : MailTheme::classic;
    // The theme is compared separately because the request does not supply it; otherwise a new
    // theme with an unchanged request would keep the old envelope.
    if (request != lastRequest || theme != lastTheme) {
      const auto frame = artwork.image(request->cycle, request->index, theme, request->writing);
      // A missing picture is remembered as a null image, so it is not looked up again until the
      // request or theme changes.
      lastFrame = frame ? frame->render(kSide) : QImage();
      lastRequest = request;
      lastTheme = theme;
    }
    return lastFrame;
  }

  QImage nativeFrame() {
    const double elapsed = std::max(0.0, now() - state.start);
    const bool isStill = still();
    // Under a finish the application's own icon stands in for a missing envelope; it is
    // read once, not at every frame, even when it cannot be read.
    if (target.finishApp && !fallback)
      fallback = services.system.installedApps.icon(target.url.toLocalFile().toStdString(), kSide);
    QImage frame = baseFrame(elapsed, isStill);
    // The fallback is read only under a finish. Without one, a missing envelope stays null and the
    // caller gets no frame.
    if (frame.isNull() && fallback) frame = *fallback;
    if (frame.isNull()) return {};
    return artwork.highlight(frame, state.highlight(target, elapsed, isStill));
  }

  std::optional<QImage> finishedNativeFrame() {
    const QImage frame = nativeFrame();
    if (!target.finishApp) return frame.isNull() ? std::nullopt : std::optional(frame);
    const bool command = (services.system.desktop.input.modifierFlags() & platform::kCommandModifier) != 0;
    // front() is the Dock panel and back() the switcher's, in the order createPanels() adds them;
    // null means there are no panels. The Command key goes in as ControlModifier, which is Qt's
    // name for it on macOS.
    const TileInteraction at = finishInteraction(surfaces.empty() ? nullptr : surfaces.front()->panel.get(),
                                                 surfaces.empty() ? nullptr : surfaces.back()->panel.get(),
                                                 command ? Qt::ControlModifier : Qt::NoModifier);
    QImage finished = finish.render(frame, &*target.finishApp, at.frame, at.selected, false, kSide);
    return finished.isNull() ? std::nullopt : std::optional(finished);
  }

  // A panel's refresh.
  void draw(Surface& surface) {
    MailTileView& view = surface.view;
    const double t = now();
    const bool isStill = still();
    const double elapsed = std::max(0.0, t - state.start);
    if (surfaces.size() == 2)
      view.setBadgeText(surface.panel->badgeLabel()
                            ? std::optional(QString::fromStdString(*surface.panel->badgeLabel()))
                            : std::nullopt);
    QImage picture;
    // While the native tile shows the picture, this one stays null and the panel adds only the
    // badge effect.
    if (!ownsNativePresentation) {
      if (!target.finishApp) {
        picture = baseFrame(elapsed, isStill);
      } else {
        const QImage frame = nativeFrame();
        if (!frame.isNull())
          picture = finish.render(frame, &*target.finishApp, surface.panel->artworkPointerFrame(), std::nullopt, false,
                                  kSide);
      }
    }
    view.setImage(picture);
    view.usesSystemBacking = target.mail && !target.finishApp && target.mail->envelope() == MailTheme::classic;
    // nativeFrame() has already worked the highlight into the picture, both for the native tile
    // and for a finish, so the view must not add it a second time. Only the plain baseFrame()
    // picture needs it here.
    view.setIntensity(ownsNativePresentation || target.finishApp ? 0 : state.highlight(target, elapsed, isStill));
    if (state.heat > 0 && !isStill && view.badgeRect() && surfaces.size() == 2) {
      const QRectF s = surface.panel->artworkScreenFrame();
      const QRectF area(s.center().x() - s.width() * MailTileView::canvasScale / 2,
                        s.center().y() - s.height() * MailTileView::canvasScale / 2,
                        s.width() * MailTileView::canvasScale, s.height() * MailTileView::canvasScale);
      // The view covers `area` point for point, y down; screen frames run y up.
      const QRectF plate = *view.badgeRect();
      // The plate's lower edge becomes the rectangle's smallest y. With an area from y 0 to 165
      // and a plate from 10 to 40 below its top, the badge starts at 165 - 40 = 125 and ends at
      // 155, again 10 short of the top.
      const QRectF badge(area.left() + plate.left(), area.bottom() - plate.bottom(), plate.width(), plate.height());
      view.draft.sample(services.overlayClock.toScreen(services.system.desktop.input.pointer()), badge, t);
    } else {
      // Drops what was sampled before, so that flames starting later do not inherit an old pointer
      // movement.
      view.draft = FireDraft();
    }
    const BadgeOptions& badge = target.badge;
    const double time = state.effectTime(badge, t, isStill);
    const double heat = state.shownHeat(badge, t);
    // Repaints only for a change in the effect, its heat or, while there is heat, its time.
    // Without the heat condition, a moving effect time alone could make a resting panel repaint at
    // every refresh.
    if (view.fireHeat == heat && view.effect == badge.effect && (state.heat <= 0 || view.fireTime == time)) return;
    view.effect = badge.effect;
    view.fireHeat = heat;
    view.fireTime = time;
    surface.panel->redisplay();
  }

  void createPanels(const std::string& path) {
    // The Dock comes first: panels() promises that order and finishedNativeFrame() relies on it.
    for (const dock::PanelSurface kind : {dock::PanelSurface::dock, dock::PanelSurface::switcher}) {
      auto surface = std::make_unique<Surface>();
      if (target.mail) surface->view.reflection = artwork.reflection();
      const bool onDock = kind == dock::PanelSurface::dock;
      // Stays valid after the unique_ptr moves into `surfaces`, since the Surface itself does not
      // move. The callbacks that hold it belong to the panel and view inside that same Surface.
      Surface* raw = surface.get();
      surface->panel =
          std::make_unique<dock::DockArtworkPanel>(services.overlayClock, path, *surface, kind,
                                                   MailTileView::canvasScale, 1, [weak = weak_from_this(), raw](bool) {
                                                     if (const auto tile = weak.lock()) tile->draw(*raw);
                                                   });
      surface->panel->badgeMaskFrame = [raw, onDock](const std::optional<QRectF>& proposed) {
        return raw->view.fitBadge(proposed, onDock);
      };
      if (onDock) surface->panel->setBadgeVisibility = [raw](double opacity) { raw->view.setBadgeOpacity(opacity); };
      surface->view.needsDisplay = [raw] {
        if (raw->panel) raw->panel->redisplay();
      };
      surfaces.push_back(std::move(surface));
    }
  }

  // Hides both panels before destroying either. Pointers handed out by panels() and view() are
  // dangling after this.
  void dropPanels() {
    for (const auto& surface : surfaces) surface->panel->hide();
    surfaces.clear();
  }

  const PresenterServices& services;
  MailArtwork& artwork;
  Target target;
  LiveFinish finish;
  std::optional<QImage> fallback;
  MailTileState state;
  std::vector<std::unique_ptr<Surface>> surfaces;
  NativeTileRoute route;
  // The outcome of the latest route update. draw() reads it to leave the picture to the native
  // tile.
  bool ownsNativePresentation = false;
  std::optional<MailFrameRequest> lastRequest;
  MailTheme lastTheme = MailTheme::classic;
  QImage lastFrame;
};

DockMailActivityTiles::DockMailActivityTiles(const PresenterServices& services, MailArtwork& artwork,
                                             MailActivityTimings timings)
    : services_(services), artwork_(artwork), timings_(timings) {
  KD_ASSERT_MAIN_THREAD();
  // The timer fires once per pass and received() starts it again, so a slow read delays the next
  // one instead of piling up behind it.
  pollPause_.setSingleShot(true);
  connect(&pollPause_, &QTimer::timeout, this, &DockMailActivityTiles::read);
  // One read at a time, below the program's own work.
  readers_.setMaxThreadCount(1);
  readers_.setThreadPriority(QThread::LowPriority);
}

DockMailActivityTiles::~DockMailActivityTiles() {
  // Panels first: their drawing steps call into the tiles.
  for (auto& [key, tile] : tiles_) tile->dropPanels();
  tiles_.clear();
  // The worker posts its results to this object, so it has to finish while the object still
  // exists. A call it has already queued is discarded when the QObject is destroyed.
  readers_.waitForDone();
}

void DockMailActivityTiles::configure(const std::vector<Target>& targets) {
  KD_ASSERT_MAIN_THREAD();
  // Points into `targets`, so it must not outlive this call.
  std::map<std::string, const Target*> kept;
  std::vector<std::string> order;
  for (const Target& target : targets) {
    if (!target.mail && !target.finishApp && target.badge.effect == BadgeEffect::off) continue;
    const std::string key = keyOf(target.url);
    // The first target for a bundle wins. Two URLs that reach the same bundle through a symbolic
    // link share a key and give one tile.
    if (kept.emplace(key, &target).second) order.push_back(key);
  }
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (kept.contains(it->first)) {
      ++it;
      continue;
    }
    it->second->route.reset();
    it->second->dropPanels();
    it = tiles_.erase(it);
  }
  const double now = services_.system.clock.mediaTime();
  for (const std::string& key : order) {
    const Target& target = *kept.at(key);
    const auto found = tiles_.find(key);
    if (found == tiles_.end()) {
      tiles_.emplace(key, std::make_shared<Tile>(services_, artwork_, target, now));
      continue;
    }
    Tile& tile = *found->second;
    // Only the target is replaced; the count, heat and panels carry over, so configuring the same
    // targets again does not restart anything.
    const Target old = std::exchange(tile.target, target);
    if (old.finishApp != target.finishApp) tile.fallback.reset();
    const BadgeOptions &a = old.badge, &b = target.badge;
    // A change in any of these ends a running badge event: a start at minus infinity puts it
    // infinitely far in the past.
    if (a.effect != b.effect || a.threshold != b.threshold || a.growsWithCount != b.growsWithCount ||
        a.trigger != b.trigger)
      tile.state.eventStart = -std::numeric_limits<double>::infinity();
  }
  if (!tiles_.empty() && !polling_) {
    polling_ = true;
    // Raised on both start and stop. If a read of run 1 is still out when polling stops (2) and
    // starts again (3), its results carry 1 and are ignored.
    ++generation_;
    read();
  } else if (tiles_.empty() && polling_) {
    polling_ = false;
    ++generation_;
    pollPause_.stop();
  }
}

void DockMailActivityTiles::read() {
  if (!polling_ || tiles_.empty()) return;
  // Copied for the worker, because the main thread may change `tiles_` while the read runs.
  std::vector<std::string> keys;
  bool mail = false;
  for (const auto& [key, tile] : tiles_) {
    keys.push_back(key);
    mail = mail || tile->target.mail.has_value();
  }
  const std::uint64_t generation = generation_;
  const platform::DesktopServices desktop = services_.system.desktop;
  const platform::SystemPlaces places = services_.system.places;
  const QLocale locale;
  // Only the results come back; the reader shares nothing with this object.
  readers_.start([this, desktop, places, locale, keys, mail, generation] {
    std::map<std::string, std::int64_t> counts;
    MailSample sample;
    // Without trust the results are empty but are still posted, so the loop goes on and picks up a
    // later grant by itself.
    if (desktop.trust.isTrusted()) {
      counts = numericBadges(desktop, std::set<std::string>(keys.begin(), keys.end()), locale);
      if (mail) sample = MailSample::read({desktop.accessibility, desktop.runningApplications, desktop.input, places});
    }
    QMetaObject::invokeMethod(
        this, [this, generation, counts, sample, keys] { received(generation, counts, sample, keys); },
        Qt::QueuedConnection);
  });
}

void DockMailActivityTiles::received(std::uint64_t generation, const std::map<std::string, std::int64_t>& counts,
                                     const MailSample& sample, const std::vector<std::string>& keys) {
  // Leaves the timer alone: a newer run has made its own read, whose results will start the pause.
  if (generation != generation_ || !polling_) return;
  // Tiles added while reading wait for the next pass.
  for (const std::string& key : keys) {
    const auto tile = tiles_.find(key);
    if (tile == tiles_.end()) continue;
    const auto count = counts.find(key);
    // A bundle without a numeric badge is passed as no count, which is distinct from a count of
    // zero.
    update(*tile->second, count == counts.end() ? std::nullopt : std::optional(count->second), sample);
  }
  nextPause_ = sample.open ? timings_.composingPause : timings_.pollPause;
  // The pause runs from the end of the pass, so the time between reads is the pause plus the time
  // the read took.
  pollPause_.start(milliseconds(nextPause_));
  emit polled();
}

void DockMailActivityTiles::update(Tile& tile, std::optional<std::int64_t> count, const MailSample& sample) {
  MailTileState& state = tile.state;
  state.update(tile.target, count, sample, services_.system.clock.mediaTime());
  const std::string key = keyOf(tile.target.url);
  // Whether the panels themselves have a picture to animate, apart from any badge heat.
  bool busy = false;
  if (overlayOnly(tile.target)) {
    tile.route.reset();
    tile.ownsNativePresentation = false;
    busy = !state.mode.empty();
  } else {
    std::optional<NativeTileApp> app;
    if (services_.rendering.allowsNativeTiles(key)) {
      app = findNativeTileApp(services_.system.desktop.runningApplications, kMailBundleIdentifier,
                              InstalledAppBundle(key));
    }
    // At rest without a finish one frame a second is enough. An arrival runs at 60, with or
    // without a finish; everything else at 30, including a resting finish, whose look also depends
    // on the pointer and the Command key.
    const double rate = state.mode.empty() && !tile.target.finishApp ? 1 : state.mode == "arrival" ? 60 : 30;
    tile.ownsNativePresentation =
        tile.route.update(app, rate, [weak = tile.weak_from_this()]() -> std::optional<QImage> {
          // The tile owns the route, so a strong pointer here would form a cycle and keep both
          // alive.
          if (const auto t = weak.lock()) return t->finishedNativeFrame();
          return std::nullopt;
        });
    busy = !tile.ownsNativePresentation;
  }
  // A finish keeps its panels even when the native tile takes the frames, because
  // finishedNativeFrame() reads the interaction from them.
  if (!busy && state.heat <= 0 && !tile.target.finishApp) {
    tile.dropPanels();
    return;
  }
  if (tile.surfaces.empty()) tile.createPanels(key);
  for (const auto& surface : tile.surfaces) {
    // The other case is a finished tile on the native route with no heat: its panels stay but need
    // no refreshes.
    if (state.heat > 0 || busy)
      surface->panel->track(state.mode == "arrival" ? 60 : 30);
    else
      surface->panel->stopTracking();
  }
}

void DockMailActivityTiles::preview(const QUrl& url) {
  const auto found = tiles_.find(keyOf(url));
  if (found == tiles_.end()) return;
  Tile& tile = *found->second;
  tile.state.eventStart = services_.system.clock.mediaTime();
  tile.state.eventStrength = 0.8;
  // Runs the last count and sample through again, so the event shows at once instead of at the
  // next poll. A ripple on a count of 3 goes from heat 0 to 0.8, while a fire already at 1 stays
  // there.
  update(tile, tile.state.count, tile.state.previous);
}

const MailTileState* DockMailActivityTiles::state(const std::string& path) const {
  // The path is used as given, unlike in preview(), so it must already have its links resolved.
  // The pointer is good until configure() removes the tile.
  const auto found = tiles_.find(path);
  return found == tiles_.end() ? nullptr : &found->second->state;
}

bool DockMailActivityTiles::ownsNativePresentation(const std::string& path) const {
  const auto found = tiles_.find(path);
  return found != tiles_.end() && found->second->ownsNativePresentation;
}

std::optional<double> DockMailActivityTiles::nativeFrameInterval(const std::string& path) const {
  const auto found = tiles_.find(path);
  // No interval both for an unknown path and for a tile whose route has no native tile at the
  // moment.
  if (found == tiles_.end() || !found->second->route.tile()) return std::nullopt;
  return found->second->route.tile()->frameInterval();
}

std::vector<const dock::DockArtworkPanel*> DockMailActivityTiles::panels(const std::string& path) const {
  std::vector<const dock::DockArtworkPanel*> list;
  const auto found = tiles_.find(path);
  if (found != tiles_.end())
    for (const auto& surface : found->second->surfaces) list.push_back(surface->panel.get());
  return list;
}

const MailTileView* DockMailActivityTiles::view(const std::string& path, std::size_t panel) const {
  const auto found = tiles_.find(path);
  // Index 0 is the Dock's view and 1 the switcher's; while the tile has no panels, every index
  // gives null.
  if (found == tiles_.end() || panel >= found->second->surfaces.size()) return nullptr;
  return &found->second->surfaces[panel]->view;
}

}  // namespace kd
