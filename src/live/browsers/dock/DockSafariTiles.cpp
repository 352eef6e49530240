/*
 * Keeps a live compass on Safari's Dock tile and switcher button, through the native tile or two
 * overlay panels. While a compass is configured, a timer looks for the running Safari every 400
 * ms, works out the frame rate and hands both routes to the helper that chooses between them.
 * Frames are pulled: the native route asks for nativeFrame() and a panel's drawing step calls
 * draw(), and both bring a compass view up to date from the same activity state. The public class
 * forwards to a presenter whose callbacks refer to it weakly.
 */
#include "live/browsers/dock/DockSafariTiles.h"

#include "dock/native/InstalledAppBundle.h"
#include "dock/native/NativeTileApp.h"
#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/NativeOrPanels.h"
#include "finish/FinishInteraction.h"
#include "finish/LiveFinish.h"
#include "live/browsers/render/SafariCompassView.h"
#include "platform/MainThread.h"
#include "platform/desktop/System.h"

#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>

namespace kd {

namespace {

using dock::DockArtworkPanel;
using dock::PanelSurface;

constexpr auto kResync = std::chrono::milliseconds(400);
constexpr double kMoving = 24;
constexpr double kIdle = 3;
constexpr int kNativeSide = 256;

}  // namespace

// Frames a second for the native tile. Reduce Motion is tested first, so it overrules water,
// needle and download, but not a finish, which already raises the resting rate. A spinning, moving
// needle gives 24, the same needle under Reduce Motion 3, and with a finish added 24 again.
double safariNativeRate(const SafariRateInputs& in) {
  const double resting = in.finish ? kMoving : kIdle;
  if (in.reduceMotion) return resting;
  if (in.floatsOnWater) return kMoving;
  if (in.spin && in.needleMoves) return kMoving;
  if (in.liquid && in.downloading) return kMoving;
  return resting;
}

// Has to be owned by a shared_ptr, because the timer, the panels and the native route are given
// weak references to it. Those are still empty inside the constructor, so the panels and the timer
// connection have to be made later, in configure().
class DockSafariTiles::Presenter final : public std::enable_shared_from_this<Presenter> {
 public:
  // One panel with the compass it shows, finished for the finish app.
  struct Surface final : dock::PanelArtwork {
    Surface(const Renderers& renderers, safari::SafariCompassView::Services services)
        : view(std::move(services)), finish(renderers) {}
    void paint(QPainter& painter, const QRectF& rect) override {
      if (frame.isNull()) return;
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect, frame);
    }

    safari::SafariCompassView view;
    LiveFinish finish;
    QImage frame;
    // Last, so that it goes before the view it shows.
    std::unique_ptr<DockArtworkPanel> panel;
  };

  Presenter(const PresenterServices& services, const std::string& downloads)
      : services_(services),
        path_(url(services.system.places).toLocalFile().toStdString()),
        bundle_(path_),
        downloads_(downloads),
        activity_(services.system.desktop, services.system.clock, path_, &downloads_),
        route_(services.nativeTiles, kNativeSide),
        renderer_(compassServices()),
        nativeFinish_(services.renderers) {
    poll_.setInterval(kResync);
  }

  ~Presenter() {
    poll_.stop();
    surfaces_.clear();
  }

  void configure(const std::optional<SafariCompass>& next) {
    if (next == compass_) return;
    compass_ = next;
    activity_.configure(compass_);
    if (!compass_) {
      poll_.stop();
      // stop() leaves the connection in place. Without this, the next configure() would add a
      // second one and each tick would sync twice.
      poll_.disconnect();
      route_.reset();
      for (const auto& surface : surfaces_) surface->panel->hide();
      surfaces_.clear();
      return;
    }
    if (surfaces_.empty()) {
      // Dock first, then switcher: nativeFrame() and panels() rely on this order.
      for (const PanelSurface kind : {PanelSurface::dock, PanelSurface::switcher}) makeSurface(kind);
    }
    syncSurfaces();
    if (!poll_.isActive()) {
      QObject::connect(&poll_, &QTimer::timeout, [weak = weak_from_this()] {
        if (const auto presenter = weak.lock()) presenter->syncSurfaces();
      });
      poll_.start();
    }
  }

  void syncSurfaces() {
    if (!compass_) return;
    const SafariCompass& compass = *compass_;
    const platform::System& system = services_.system;
    const std::optional<NativeTileApp> safari =
        findNativeTileApp(system.desktop.runningApplications, SafariActivity::kBundleIdentifier, bundle_);
    rate_ = safariNativeRate({.reduceMotion = system.desktop.motion.reduceMotion(),
                              .finish = finishApp_.has_value(),
                              .floatsOnWater = compass.floatsOnWater(),
                              .spin = compass.spin,
                              .needleMoves = activity_.motion().settling(system.clock.mediaTime()),
                              .liquid = compass.download == SafariCompass::Download::liquid,
                              .downloading = activity_.progress().has_value()});
    dock::showNativeOrPanels(route_, safari, rate_, dock::nativeFramesOf(weak_from_this()), surfaces_, kPanelRate);
  }

  // Draws through a view and a finish of its own, apart from the panels', so neither route uses up
  // a change the other still has to show. Empty without a compass or when the view yields no
  // image.
  std::optional<QImage> nativeFrame() {
    if (!compass_) return std::nullopt;
    refresh(renderer_, *compass_);
    TileInteraction at{QRectF(), std::nullopt};
    // The tile's frame and selection are read from the panels even though the picture goes to the
    // native tile. Without a finish app or both panels, the empty rectangle and no selection
    // stand.
    if (finishApp_ && surfaces_.size() == 2) {
      // Qt reports the Command key as ControlModifier on macOS, hence the translation.
      const bool command = (services_.system.desktop.input.modifierFlags() & platform::kCommandModifier) != 0;
      at = finishInteraction(surfaces_.front()->panel.get(), surfaces_.back()->panel.get(),
                             command ? Qt::ControlModifier : Qt::NoModifier);
    }
    const QImage image = renderer_.frameImage();
    if (image.isNull()) return std::nullopt;
    return nativeFinish_.render(image, finishApp_ ? &*finishApp_ : nullptr, at.frame, at.selected, false, kNativeSide);
  }

  // Only stores the app: the native rate follows at the next sync, up to 400 ms later.
  void setFinishApp(const std::optional<LocalApp>& app) { finishApp_ = app; }
  const std::optional<LocalApp>& finishApp() const { return finishApp_; }
  const std::optional<SafariCompass>& compass() const { return compass_; }
  SafariActivity& activity() { return activity_; }
  const std::vector<std::shared_ptr<Surface>>& surfaces() const { return surfaces_; }
  const NativeTileRoute& route() const { return route_; }
  bool resyncing() const { return poll_.isActive(); }
  double rate() const { return rate_; }

 private:
  safari::SafariCompassView::Services compassServices() const {
    const platform::System& system = services_.system;
    return {.reduceMotion = [&system] { return system.desktop.motion.reduceMotion(); },
            .waterFrame = services_.renderers.waterFrame};
  }

  // Brings `view` to the moment: the compass, the page and the downloads of now.
  bool refresh(safari::SafariCompassView& view, const SafariCompass& compass) {
    // The result tells draw() whether there is something new to show. Each view is handed the same
    // motion object, so the needle has one shared state across the tile and the panels.
    return view.refresh(compass, activity_.page() == SafariPageState::loading, activity_.progress(),
                        services_.system.clock.mediaTime(), &activity_.motion());
  }

  // The surface owns its panel, and the panel its callback. A shared_ptr to the surface in that
  // callback would close a ring and keep both alive for good, so it holds a weak one.
  void makeSurface(PanelSurface kind) {
    auto surface = std::make_shared<Surface>(services_.renderers, compassServices());
    surface->panel =
        std::make_unique<DockArtworkPanel>(services_.overlayClock, path_, *surface, kind, 1, 0,
                                           [weak = weak_from_this(), shown = std::weak_ptr<Surface>(surface)](bool) {
                                             const auto presenter = weak.lock();
                                             const auto drawn = shown.lock();
                                             if (presenter && drawn) presenter->draw(*drawn);
                                           });
    surfaces_.push_back(std::move(surface));
  }

  // A panel's drawing step: a new frame only when the compass shows something new or a
  // finish moves over it.
  void draw(Surface& surface) {
    if (!compass_) return;
    const bool changed = refresh(surface.view, *compass_);
    // refresh() has to run before this test because it also advances the view. The first pass has
    // no frame yet and goes on to draw; later ones skip an unchanged compass unless a finish app
    // is set.
    if (!changed && !finishApp_ && !surface.frame.isNull()) return;
    const DockArtworkPanel& panel = *surface.panel;
    std::optional<bool> selected;
    // Selection is looked up only for the switcher button. For the Dock tile it stays empty, which
    // is not the same as false.
    if (panel.surface() == PanelSurface::switcher) {
      const std::optional<TileInteraction> button = panel.nativeInteraction();
      selected = button ? button->selected : std::nullopt;
    }
    surface.frame = surface.finish.render(surface.view.frameImage(), finishApp_ ? &*finishApp_ : nullptr,
                                          panel.artworkScreenFrame(), selected, false, kNativeSide);
    surface.panel->redisplay();
  }

  const PresenterServices& services_;
  const std::string path_;
  const InstalledAppBundle bundle_;
  // Declared before activity_, which is constructed with its address and so has to be destroyed
  // first.
  platform::FileProgress downloads_;
  SafariActivity activity_;
  NativeTileRoute route_;
  safari::SafariCompassView renderer_;
  LiveFinish nativeFinish_;
  std::optional<LocalApp> finishApp_;
  std::optional<SafariCompass> compass_;
  double rate_ = kIdle;
  QTimer poll_;
  // Last, so that the panels go before everything their drawing steps use.
  std::vector<std::shared_ptr<Surface>> surfaces_;
};

DockSafariTiles::DockSafariTiles(const PresenterServices& services, const std::string& downloads)
    : presenter_(std::make_shared<Presenter>(services, downloads)) {
  KD_ASSERT_MAIN_THREAD();
}

DockSafariTiles::~DockSafariTiles() = default;

std::string DockSafariTiles::downloadsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
}

void DockSafariTiles::setFinishApp(const std::optional<LocalApp>& app) { presenter_->setFinishApp(app); }

void DockSafariTiles::configure(const std::optional<SafariCompass>& compass) {
  KD_ASSERT_MAIN_THREAD();
  presenter_->configure(compass);
}

SafariActivity* DockSafariTiles::activity() { return &presenter_->activity(); }

const std::optional<LocalApp>& DockSafariTiles::finishApp() const { return presenter_->finishApp(); }

const std::optional<SafariCompass>& DockSafariTiles::compass() const { return presenter_->compass(); }

// The Dock panel, then the switcher panel; empty without a compass. The pointers dangle once
// configure() clears the compass.
std::vector<const dock::DockArtworkPanel*> DockSafariTiles::panels() const {
  std::vector<const dock::DockArtworkPanel*> list;
  for (const auto& surface : presenter_->surfaces()) list.push_back(surface->panel.get());
  return list;
}

const NativeTileRoute& DockSafariTiles::route() const { return presenter_->route(); }

bool DockSafariTiles::resyncing() const { return presenter_->resyncing(); }

// The rate worked out by the last sync, or 3 before the first one.
double DockSafariTiles::nativeRate() const { return presenter_->rate(); }

std::optional<QImage> DockSafariTiles::nativeFrame() { return presenter_->nativeFrame(); }

}  // namespace kd
