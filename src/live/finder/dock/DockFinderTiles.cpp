/*
 * Shows the configured Finder face in the Dock and the app switcher, through a native tile or
 * through two overlay panels. configure() filters the app, sets the copy observation, and then
 * either updates the existing views or rebuilds them. Panels draw through draw() and the native
 * tile takes its images from nativeFrame(); both pass the current copy state to their face. Where
 * native tiles are allowed, a timer repeats the choice between tile and panels. The outer class
 * forwards to a shared Presenter, which callbacks hold weakly.
 */
#include "live/finder/dock/DockFinderTiles.h"

#include "dock/native/DockRendering.h"
#include "dock/native/InstalledAppBundle.h"
#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/overlay/NativeOrPanels.h"
#include "dock/tiles/DecoratedTileView.h"
#include "dock/tiles/TileDecorationView.h"
#include "finish/FinishInteraction.h"
#include "finish/LocalAppArtwork.h"
#include "live/finder/tiles/FinderFaceView.h"
#include "platform/desktop/System.h"

#include <QPainter>
#include <QThread>

#include <chrono>

namespace kd {

namespace {

using dock::DockArtworkPanel;
using dock::PanelSurface;

constexpr double kFrameRate = 24;
constexpr auto kRecheckInterval = std::chrono::milliseconds(500);
// The native face is a window-less 128-point view: 256-pixel frames.
constexpr double kNativePoints = 128;
constexpr int kNativeSide = 256;
constexpr const char* kFinderIdentifier = "com.apple.finder";
// Where the native face thinks it is while neither the tile nor the button is found.
const QRectF kOffScreen(-1'000'000, -1'000'000, 1, 1);

// What is shown for `app`: a face with the installed artwork only when the style
// edits it; none leaves the Finder its own icon.
std::optional<LocalApp> shown(const std::optional<LocalApp>& app) {
  if (!app) return std::nullopt;
  // An unset flag counts as false, so such a face is shown. With the flag true, the app is shown
  // if it has edits and dropped if it has none. An app without a face passes here and is turned
  // away in rebuild().
  if (app->finderFace && app->finderFace->usesInstalledArtwork.value_or(false) && !app->hasEdits()) return std::nullopt;
  return app;
}

bool reactsToCopy(const std::optional<LocalApp>& app) {
  // An unset option counts as reacting; without an app or a face there is nothing to observe for.
  return app && app->finderFace && app->finderFace->reactsToCopy.value_or(true);
}

// The backing scale of the screen showing `frame`, else of the primary screen.
double scaleAt(const dock::ScreenList& screens, const QRectF& frame) {
  const auto list = screens.screens();
  for (const dock::OverlayScreen& screen : list) {
    // The centre decides, so a tile that straddles two screens takes the scale of the one holding
    // its middle. With no screens at all the scale is 1.
    if (screen.frame.contains(frame.center())) return screen.scale;
  }
  return list.empty() ? 1 : list.front().scale;
}

}  // namespace

// Has to be owned by a shared pointer: the callbacks are made from weak_from_this(), which is
// still empty during construction, so they are set up from configure() onwards and not in the
// constructor.
class DockFinderTiles::Presenter final : public std::enable_shared_from_this<Presenter> {
 public:
  // One panel, the face it shows and the decorations over it.
  struct Surface final : dock::PanelArtwork {
    Surface(const Renderers& renderers, FinderFaceInputs inputs, double scale)
        : face(renderers, std::move(inputs)), canvasScale(scale) {}
    // The face keeps the icon's size in the middle of a larger canvas.
    void paint(QPainter& painter, const QRectF& rect) override {
      face.draw(painter, decorationFrame(rect, canvasScale));
    }

    FinderFaceView face;
    double canvasScale;
    // Both stay null without a decoration, and the panel then shows this object directly. Members
    // are destroyed from the last to the first, so the decorated view goes before the decoration
    // it was built on.
    std::unique_ptr<TileDecorationView> decoration;
    std::unique_ptr<DecoratedTileView> decorated;
    // Last, so that it goes before the views it shows.
    std::unique_ptr<DockArtworkPanel> panel;
  };

  Presenter(const PresenterServices& services, double copyPause)
      : services_(services),
        activity_(services.system.desktop, services.system.places, copyPause),
        route_(services.nativeTiles),
        path_(url(services.system.places).toLocalFile().toStdString()) {
    // Only the interval is set here; rebuild() connects and starts the timer, and only where
    // native tiles are allowed.
    processTimer_.setInterval(kRecheckInterval);
  }

  ~Presenter() {
    processTimer_.stop();
    // The weak references have expired by now, so a drawing step that still fires finds no
    // presenter and does nothing.
    surfaces_.clear();
  }

  void configure(const std::optional<LocalApp>& app) {
    std::optional<LocalApp> next = shown(app);
    // An equal app returns before anything is touched, so repeated calls neither disturb the copy
    // observation nor rebuild the panels.
    if (next == configured_) return;
    const std::optional<LocalApp> previous = std::exchange(configured_, std::move(next));
    activity_.observe(reactsToCopy(configured_));
    // The views can stay only if the id and the style are the same and both apps have a face.
    // Other changes need rebuild(), because the canvas scale and the presence of decorations are
    // settled when the surfaces are made.
    if (previous && configured_ && previous->id == configured_->id && previous->style == configured_->style &&
        previous->finderFace && configured_->finderFace && !surfaces_.empty()) {
      reconfigure();
      return;
    }
    rebuild();
  }

  // Connects the native tile and starts or stops the panels by the route's answer.
  void connectNativeTile() {
    Q_ASSERT(QThread::currentThread() == processTimer_.thread());
    // The Finder is looked up afresh on each call, so a change in the running applications reaches
    // the route at the next recheck, about 500 milliseconds later at most.
    const std::optional<NativeTileApp> finder =
        findNativeTileApp(services_.system.desktop.runningApplications, kFinderIdentifier, InstalledAppBundle(path_));
    dock::showNativeOrPanels(route_, finder, kFrameRate, dock::nativeFramesOf(weak_from_this()), surfaces_, kFrameRate);
  }

  std::optional<QImage> nativeFrame() {
    // Needs both surfaces, since the pointer's target is worked out from their panels: index 0 is
    // the Dock's and index 1 the switcher's, in the order rebuild() makes them.
    if (!nativeFace_ || surfaces_.size() != 2) return std::nullopt;
    const bool command = (services_.system.desktop.input.modifierFlags() & platform::kCommandModifier) != 0;
    // Qt reports the Command key on macOS as ControlModifier, so the native flag is translated to
    // that.
    TileInteraction at = finishInteraction(surfaces_[0]->panel.get(), surfaces_[1]->panel.get(),
                                           command ? Qt::ControlModifier : Qt::NoModifier);
    if (at.frame.isEmpty()) at = {kOffScreen, std::nullopt};
    nativeFace_->refresh(at.frame, activity_.copying(), at.selected, false);
    const QImage face = nativeFace_->frameImage();
    if (face.isNull()) return std::nullopt;
    if (!nativeAccessory_) return face;

    nativeAccessory_->refresh(at.frame, at.selected);
    // An image keeps its cache key until its pixels change, so the same key and an unchanged
    // decoration mean the last composite still holds. After a rebuild the stored base is null and
    // cannot match a real face, so the first frame is composed.
    if (face.cacheKey() == lastNativeBase_.cacheKey() && !nativeAccessory_->needsDisplay()) return lastNativeComposite_;
    lastNativeBase_ = face;
    lastNativeComposite_ = nativeAccessory_->over(face, kNativeSide);
    return lastNativeComposite_;
  }

  const std::optional<LocalApp>& configured() const { return configured_; }
  const FinderCopyActivity& activity() const { return activity_; }
  const std::vector<std::shared_ptr<Surface>>& surfaces() const { return surfaces_; }
  const FinderFaceView* nativeFace() const { return nativeFace_.get(); }
  const NativeTileRoute& route() const { return route_; }
  bool rechecking() const { return processTimer_.isActive(); }

 private:
  // Only the face changed: the views stay and draw it at their next refresh; the
  // decorations are laid out again on the new face.
  void reconfigure() {
    const LocalApp& app = *configured_;
    if (!accessories_.empty()) {
      // One composed icon serves all the decorations. If it cannot be made they keep their earlier
      // artwork, while the faces below are still updated.
      const QImage composed = LocalAppArtwork(app, services_.renderers).composedIcon();
      if (!composed.isNull()) {
        for (TileDecorationView* view : accessories_) view->setArtwork(app, composed);
        // Asked for directly, because draw() redisplays a panel only when its face or decoration
        // reports a change.
        for (const auto& surface : surfaces_) surface->panel->redisplay();
      }
    }
    for (const auto& surface : surfaces_) surface->face.configure(app);
    if (nativeFace_) nativeFace_->configure(app);
  }

  void rebuild() {
    processTimer_.stop();
    // Without this each rebuild would leave its connection behind, and one timeout would call
    // connectNativeTile() several times.
    processTimer_.disconnect();
    nativeFace_.reset();
    nativeAccessory_.reset();
    lastNativeBase_ = lastNativeComposite_ = QImage();
    // These are bare pointers into the native accessory and the surfaces, so the list must be
    // emptied along with their owners.
    accessories_.clear();
    // A drawing step holds its surface while it runs, so a surface may outlive clear(); hiding the
    // panel first does not depend on that.
    for (const auto& surface : surfaces_) surface->panel->hide();
    surfaces_.clear();
    if (!configured_ || !configured_->finderFace) {
      route_.reset();
      return;
    }
    const LocalApp& app = *configured_;
    const double canvasScale = app.activeShader() ? app.activeShader()->canvasScale() : 1;
    // A null image means no decoration from here on, whether there is no dress-up or its icon
    // could not be composed.
    const QImage decorationBase =
        app.activeDressUp() ? LocalAppArtwork(app, services_.renderers).composedIcon() : QImage();
    // nativeFrame() relies on this order and on there being exactly two.
    for (const PanelSurface kind : {PanelSurface::dock, PanelSurface::switcher})
      makeSurface(kind, canvasScale, decorationBase);

    if (!services_.rendering.allowsNativeTiles(path_)) {
      route_.reset();
      // Without a native tile the panels start at once, and the timer stays stopped because there
      // is no route to recheck.
      for (const auto& surface : surfaces_) surface->panel->track(kFrameRate);
      return;
    }
    nativeFace_ = std::make_unique<FinderFaceView>(services_.renderers, faceInputs());
    nativeFace_->setGeometry({kNativePoints, kNativePoints}, std::nullopt);
    nativeFace_->configure(app);
    if (!decorationBase.isNull()) {
      nativeAccessory_ = std::make_unique<TileDecorationView>(services_.renderers, app, decorationBase);
      accessories_.push_back(nativeAccessory_.get());
    }
    // The first connection is made right away; the timer would bring it only after its first
    // interval.
    connectNativeTile();
    // The timer belongs to the presenter, so a strong reference in its callback would keep the
    // presenter alive for good.
    QObject::connect(&processTimer_, &QTimer::timeout, [weak = weak_from_this()] {
      if (const auto presenter = weak.lock()) presenter->connectNativeTile();
    });
    processTimer_.start();
  }

  void makeSurface(PanelSurface kind, double canvasScale, const QImage& decorationBase) {
    auto surface = std::make_shared<Surface>(services_.renderers, faceInputs(), canvasScale);
    surface->face.configure(*configured_);
    // Starts as the bare surface and is replaced by the decorated view if there is one, so the
    // panel is built last, when the final choice is known.
    dock::PanelArtwork* view = surface.get();
    if (!decorationBase.isNull()) {
      surface->decoration = std::make_unique<TileDecorationView>(services_.renderers, *configured_, decorationBase);
      accessories_.push_back(surface->decoration.get());
      surface->decorated = std::make_unique<DecoratedTileView>(*surface, *surface->decoration, canvasScale);
      view = surface->decorated.get();
    }
    // The callback holds the surface weakly, because the surface owns the panel and the panel its
    // callback; a strong reference would close a circle.
    surface->panel =
        std::make_unique<DockArtworkPanel>(services_.overlayClock, path_, *view, kind, canvasScale, 0,
                                           [weak = weak_from_this(), surface = std::weak_ptr<Surface>(surface)](bool) {
                                             const auto presenter = weak.lock();
                                             const auto shownSurface = surface.lock();
                                             if (presenter && shownSurface) presenter->draw(*shownSurface);
                                           });
    surfaces_.push_back(std::move(surface));
  }

  // A panel's drawing step.
  void draw(Surface& surface) {
    const DockArtworkPanel& panel = *surface.panel;
    const QRectF frame = panel.artworkScreenFrame();
    std::optional<bool> selected;
    // Only the switcher has a selected button; for the Dock's panel the selection stays absent.
    if (panel.surface() == PanelSurface::switcher) {
      const std::optional<TileInteraction> button = panel.nativeInteraction();
      selected = button ? button->selected : std::nullopt;
    }
    // The size and scale are set on each step and before the refresh, since the tile may have been
    // resized or moved to another screen since the last one.
    surface.face.setGeometry(frame.size(), scaleAt(services_.overlayClock.services().screens, frame));
    surface.face.refresh(frame, activity_.copying(), selected, false);
    bool changed = surface.face.takeNeedsDisplay();
    if (surface.decoration && surface.decoration->canAnimate()) {
      // refresh() stands on the left of the `||` so that it runs even when the face has already
      // changed; the other way round the decoration would miss that step.
      changed = surface.decoration->refresh(frame, selected) || changed;
    }
    if (changed) surface.panel->redisplay();
  }

  FinderFaceInputs faceInputs() const {
    const platform::System& system = services_.system;
    const dock::DockOverlayClock& clock = services_.overlayClock;
    // The closures refer to the services and not to the presenter, so the services must outlive
    // the views that call them. The pointer is converted to screen coordinates, the same space as
    // the frames given to the face.
    return {.now = [&system] { return system.clock.mediaTime(); },
            .pointer = [&system, &clock] { return clock.toScreen(system.desktop.input.pointer()); },
            .reduceMotion = [&system] { return system.desktop.motion.reduceMotion(); }};
  }

  // Held by reference, so the services must outlive the presenter.
  const PresenterServices& services_;
  FinderCopyActivity activity_;
  NativeTileRoute route_;
  const std::string path_;
  std::optional<LocalApp> configured_;
  // Every decoration view: the panels' and the native one.
  std::vector<TileDecorationView*> accessories_;
  std::unique_ptr<FinderFaceView> nativeFace_;
  std::unique_ptr<TileDecorationView> nativeAccessory_;
  QTimer processTimer_;
  // The composite belongs to this base; rebuild() clears the two together.
  QImage lastNativeBase_;
  QImage lastNativeComposite_;
  // Last, so that the panels go before everything their drawing steps use.
  std::vector<std::shared_ptr<Surface>> surfaces_;
};

DockFinderTiles::DockFinderTiles(const PresenterServices& services, double copyPause)
    : presenter_(std::make_shared<Presenter>(services, copyPause)) {}

DockFinderTiles::~DockFinderTiles() = default;

void DockFinderTiles::configure(const std::optional<LocalApp>& app) { presenter_->configure(app); }

const std::optional<LocalApp>& DockFinderTiles::configured() const { return presenter_->configured(); }

const FinderCopyActivity& DockFinderTiles::activity() const { return presenter_->activity(); }

// The Dock's panel comes first and the switcher's second; the list is empty while nothing is
// shown. The pointers are good only until a configure() that rebuilds the surfaces.
std::vector<const dock::DockArtworkPanel*> DockFinderTiles::panels() const {
  std::vector<const dock::DockArtworkPanel*> list;
  for (const auto& surface : presenter_->surfaces()) list.push_back(surface->panel.get());
  return list;
}

const FinderFaceView* DockFinderTiles::faceView(std::size_t panel) const {
  const auto& surfaces = presenter_->surfaces();
  // An index past the last panel gives null, as does any index while no face is shown.
  return panel < surfaces.size() ? &surfaces[panel]->face : nullptr;
}

const FinderFaceView* DockFinderTiles::nativeFace() const { return presenter_->nativeFace(); }

const NativeTileRoute& DockFinderTiles::route() const { return presenter_->route(); }

bool DockFinderTiles::rechecking() const { return presenter_->rechecking(); }

std::optional<QImage> DockFinderTiles::nativeFrame() { return presenter_->nativeFrame(); }

}  // namespace kd
