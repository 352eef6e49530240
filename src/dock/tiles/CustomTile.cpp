/*
 * Keeps one app's custom icon current in two places: the Dock's own tile, fed with frames through
 * a route, and two overlay panels that take over when the route does not serve. make() constructs
 * the tile and then builds it, which chooses the artwork, creates both panels and, where native
 * tiles are allowed, starts a timer that repeats the choice between route and panels. Panels pull
 * their content through draw() and the route through nativeFrame(), and each has its own views and
 * finish, so neither disturbs the other's animation state. Callbacks hold the tile weakly and do
 * nothing once it is gone.
 */
#include "dock/tiles/CustomTile.h"

#include "dock/native/DockRendering.h"
#include "dock/native/InstalledAppBundle.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/overlay/NativeOrPanels.h"
#include "finish/FinishInteraction.h"
#include "finish/LocalAppArtwork.h"
#include "json/EnumCases.h"
#include "platform/MainThread.h"
#include "platform/desktop/System.h"

#include <QThread>

#include <array>
#include <chrono>

namespace kd {

namespace {

using dock::DockArtworkPanel;
using dock::PanelSurface;

constexpr double kPanelRate = 30;
constexpr int kNativeSide = 256;
constexpr auto kReconnectInterval = std::chrono::milliseconds(500);
// Where moving decorations of a native frame think they are while no tile is found.
const QRectF kOffScreen(-1'000'000, -1'000'000, 1, 1);

// An app whose URL is not a local file has no path; makePanel() and connectNativeTile() then pass
// an empty string on.
std::optional<std::string> bundlePath(const LocalApp& app) {
  if (!app.url.isLocalFile()) return std::nullopt;
  return app.url.toLocalFile().toStdString();
}

// Whether the switcher button of `panel` is the selected one; false while the switcher
// does not say.
bool selectedInSwitcher(const DockArtworkPanel& panel) {
  const std::optional<TileInteraction> interaction = panel.nativeInteraction();
  return interaction && interaction->selected.value_or(false);
}

// Whether a shader of `motion` runs as interacted with on the switcher, given the
// button's selection.
bool switcherInteracting(const IconShader& shader, bool selected) {
  switch (shader.motion) {
    case ShaderMotion::interaction:
      return selected;
    case ShaderMotion::automatic:
      // An effect that reacts to interaction waits for the selection; one that does not would gain
      // nothing from waiting and runs throughout.
      return reactsToInteraction(shader.effect) ? selected : true;
    case ShaderMotion::always:
    case ShaderMotion::still:
      return true;
  }
  return true;
}

// Decorations whose look follows the switcher's selection.
bool followsSelection(const DressUp& d) {
  // These settings may be unset, and comparing with true counts unset as off.
  return d.snow == true || d.snowCap == true || d.confetti == true || d.construction == true;
}

}  // namespace

std::shared_ptr<CustomTile> CustomTile::make(const CustomTileServices& services, const LocalApp& app,
                                             CustomTile* replacing) {
  auto tile = std::make_shared<CustomTile>(services, app);
  // Building is a separate step because weak_from_this() yields nothing until a shared_ptr owns
  // the tile, and the panels and the timer capture it.
  tile->build(replacing);
  return tile;
}

CustomTile::CustomTile(const CustomTileServices& services, const LocalApp& app)
    : services_(services),
      app_(app),
      playerFinish_(services.presenters.renderers),
      dock_(services.presenters.renderers),
      switcher_(services.presenters.renderers) {
  KD_ASSERT_MAIN_THREAD();
}

CustomTile::~CustomTile() { processTimer_.stop(); }

void CustomTile::build(CustomTile* replacing) {
  const PresenterServices& presenters = services_.presenters;
  if (replacing) {
    // The same bundle keeps its native tile, so the Dock does not get its own icon back
    // between the two tiles.
    if (replacing->app_.url == app_.url) route_ = std::move(replacing->route_);
    // The old tile may just have lost its route, which its timer callback would dereference, so
    // the timer has to stop here. Its panels stop too, or both tiles would draw over the same
    // places.
    replacing->processTimer_.stop();
    replacing->stopPanels();
  }
  // Reached with a route only when one was taken over; otherwise the tile starts with a fresh one.
  if (!route_) route_ = std::make_unique<NativeTileRoute>(presenters.nativeTiles, kNativeSide);

  artwork_ = chooseCustomTileArtwork(app_, presenters.renderers);
  // What every scene of the tile starts from, composed once.
  const QImage composed = artwork_.shaderScene ? LocalAppArtwork(app_, presenters.renderers).composedIcon() : QImage();
  // Both panels are made before the early returns below, since the other methods dereference them
  // without a check.
  makePanel(dock_, true, composed);
  makePanel(switcher_, false, composed);

  // On this path the timer is never started, so the panels go on tracking without the route being
  // asked.
  if (!presenters.rendering.allowsNativeTiles(bundlePath(app_)) || artwork_.decorationBase.isNull()) {
    trackPanels();
    return;
  }
  if (artwork_.shaderScene) {
    // The Dock's own tile has no room to overflow: native frames are icon-sized.
    std::optional<ShaderFrames> frames = startShader(presenters.renderers, app_, composed, kNativeSide, 1);
    // The route may come from the replaced tile, so it is reset before the panels take over.
    if (!frames) {
      // Without native output the panels show the shader for the tile's whole life.
      route_->reset();
      trackPanels();
      return;
    }
    nativeShader_ = std::make_unique<TileArtworkView>(artwork_.viewImage, *app_.activeShader(), std::move(*frames));
  }
  // The list is filled by makePanel(), so it is non-empty exactly when the panels carry a
  // decoration. The native view joins it so that refreshPlacement() reaches all three.
  if (!accessoryViews_.empty()) {
    nativeAccessory_ = std::make_unique<TileDecorationView>(presenters.renderers, app_, artwork_.decorationBase);
    accessoryViews_.push_back(nativeAccessory_.get());
  }
  // The first attempt is made at once, so the icon does not wait half a second for the timer.
  connectNativeTile();
  processTimer_.setInterval(kReconnectInterval);
  processTimer_.callOnTimeout([weak = weak_from_this()] {
    if (const auto tile = weak.lock()) tile->connectNativeTile();
  });
  processTimer_.start();
}

void CustomTile::makePanel(Surface& surface, bool dock, const QImage& composed) {
  const Renderers& renderers = services_.presenters.renderers;
  if (artwork_.shaderScene) {
    // The canvas can be larger than the icon so that effects may overflow it: a canvasScale of 1.5
    // gives a side of 384.
    const int side = static_cast<int>(std::lround(kNativeSide * artwork_.canvasScale));
    // If the shader cannot start, the view gets empty frames and the panel is still made.
    surface.artwork = std::make_unique<TileArtworkView>(
        artwork_.viewImage, *app_.activeShader(),
        startShader(renderers, app_, composed, side, artwork_.canvasScale).value_or(ShaderFrames()));
  } else {
    surface.artwork = std::make_unique<TileArtworkView>(artwork_.viewImage);
  }
  dock::PanelArtwork* shown = surface.artwork.get();
  // A live player's tile gets no decoration view. Without one the panel shows the artwork view
  // directly, and accessoryViews_ stays empty.
  if (!app_.livePlayer() && !artwork_.decorationBase.isNull() && app_.activeDressUp()) {
    surface.decoration = std::make_unique<TileDecorationView>(renderers, app_, artwork_.decorationBase);
    accessoryViews_.push_back(surface.decoration.get());
    surface.decorated =
        std::make_unique<DecoratedTileView>(*surface.artwork, *surface.decoration, artwork_.canvasScale);
    shown = surface.decorated.get();
  }
  surface.panel =
      std::make_unique<DockArtworkPanel>(services_.presenters.overlayClock, bundlePath(app_).value_or(std::string()),
                                         *shown, dock ? PanelSurface::dock : PanelSurface::switcher,
                                         artwork_.canvasScale, 0, [weak = weak_from_this(), dock](bool) {
                                           if (const auto tile = weak.lock())
                                             tile->draw(dock ? tile->dock_ : tile->switcher_, dock);
                                         });
}

void CustomTile::draw(Surface& surface, bool dock) {
  DockArtworkPanel& panel = *surface.panel;
  TileArtworkView& view = *surface.artwork;
  // The view counts its image changes, so comparing the count at the end tells whether this step
  // produced a new picture.
  const int changes = view.imageChanges();
  const std::optional<MusicPlayer> player = app_.livePlayer();
  if (view.animatesShader()) {
    const ShaderVisibility::State visible = services_.visibility.read();
    // A surface that is not visible skips the refresh, which spares the shader work and leaves its
    // last image in place.
    if (dock ? visible.dock : visible.switcher) {
      // In the Dock the pointer over the artwork counts as interaction, on the switcher the
      // selected button does. Only the Dock passes a pointer frame.
      const bool interacting =
          dock ? panel.pointerOverArtwork() : switcherInteracting(*view.shader(), selectedInSwitcher(panel));
      view.refresh(interacting, false, dock ? std::optional(panel.artworkPointerFrame()) : std::nullopt);
    }
  } else if (player) {
    const PlayerOptions options = playerOptions();
    const QImage image = services_.feeds.forPlayer(*player).image(options);
    const bool corrected = PlayerCompatibilityArtwork::applies(
        services_.presenters.system.desktop.version.majorVersion(), rawValue(*player),
        options.template_ == CoverTemplate::sleeve, dock && panel.isBottomDock(), app_.hasLiveFinish());
    QImage base = surface.compatibility.image(image, corrected);
    // While the feed has no cover, the tile's own image stands in, and a live finish can also fall
    // back to the decoration base.
    if (base.isNull()) base = artwork_.viewImage;
    if (base.isNull() && app_.hasLiveFinish()) base = artwork_.decorationBase;
    // An empty value means that selection does not apply, which differs from a switcher button
    // that is not selected.
    const std::optional<bool> selected = dock ? std::nullopt : std::optional(selectedInSwitcher(panel));
    view.setImage(surface.finish.render(base, &app_, panel.artworkPointerFrame(), selected, false, kNativeSide));
  }
  bool decorationChanged = false;
  if (surface.decoration && surface.decoration->canAnimate()) {
    // The selection is looked up only for switcher decorations that depend on it; the others get
    // an empty value.
    const std::optional<bool> selected = !dock && followsSelection(surface.decoration->decorations())
                                             ? std::optional(selectedInSwitcher(panel))
                                             : std::nullopt;
    decorationChanged = surface.decoration->refresh(panel.artworkPointerFrame(), selected);
  }
  // Redrawing just on a change keeps a tracked panel with a still picture from being repainted at
  // every tick.
  if (view.imageChanges() != changes || decorationChanged) panel.redisplay();
}

void CustomTile::trackPanels() {
  dock_.panel->track(kPanelRate);
  switcher_.panel->track(kPanelRate);
}

void CustomTile::stopPanels() {
  dock_.panel->stopTracking();
  switcher_.panel->stopTracking();
}

bool CustomTile::playerWithoutEdits() const { return app_.livePlayer() && !app_.hasEdits(); }

bool CustomTile::refreshPlacement(const LocalApp& app) {
  KD_ASSERT_MAIN_THREAD();
  if (accessoryViews_.empty() || artwork_.decorationBase.isNull() || !app.activeDressUp()) return false;
  // The four placement fields are copied from `app` onto the present style. If the result equals
  // the new style, nothing but placement differed: a moved sprig passes, while a sprig moved
  // together with snow switched on returns false and leaves the tile as it was.
  Style placed = app_.style;
  if (placed.dressUp) {
    const std::optional<DressUp>& from = app.style.dressUp;
    placed.dressUp->sprigPlacements = from ? from->sprigPlacements : std::nullopt;
    placed.dressUp->wireOffsets = from ? from->wireOffsets : std::nullopt;
    placed.dressUp->insertedPoints = from ? from->insertedPoints : std::nullopt;
    placed.dressUp->removedPoints = from ? from->removedPoints : std::nullopt;
  }
  if (placed != app.style || app_.playback != app.playback) return false;
  app_ = app;
  // The views are updated in place, so the panels, the route and running shaders carry on without
  // a rebuild.
  for (TileDecorationView* view : accessoryViews_) view->setArtwork(app_);
  for (const Surface* surface : {&dock_, &switcher_}) {
    if (surface->panel->isVisible()) surface->panel->redisplay();
  }
  return true;
}

void CustomTile::connectNativeTile() {
  Q_ASSERT(processTimer_.thread() == QThread::currentThread());
  const std::optional<MusicPlayer> player = app_.livePlayer();
  // The timer keeps running, so a later tick gets past this point once there is playback to share.
  if (playerWithoutEdits() && !services_.feeds.forPlayer(*player).sharePlayback(playerOptions())) {
    // Nothing playing: the Dock shows the player's own icon.
    route_->reset();
    stopPanels();
    return;
  }
  // Looked up afresh on each call, because the set of running applications changes between ticks.
  // The result may be empty and is handed on as it is.
  const std::optional<NativeTileApp> target =
      findNativeTileApp(services_.presenters.system.desktop.runningApplications, app_.bundleID,
                        InstalledAppBundle(bundlePath(app_).value_or(std::string())));
  // The first animated part decides the frame rate: a still shader with a moving decoration gives
  // 24, a player with neither gives 20, and a motionless icon stays at 1.
  double rate = 1;
  if (nativeShader_ && nativeShader_->animatesShader()) {
    rate = 30;
  } else if (nativeAccessory_ && nativeAccessory_->canAnimate()) {
    rate = 24;
  } else if (player) {
    rate = 20;
  }
  dock::showNativeOrPanels(*route_, target, rate, dock::nativeFramesOf(weak_from_this()),
                           std::array{&dock_, &switcher_}, kPanelRate);
}

bool CustomTile::nativeNeedsInteraction() const {
  if (nativeAccessory_ && nativeAccessory_->canAnimate()) return true;
  if (!nativeShader_ || !nativeShader_->animatesShader()) return false;
  const ShaderEffect effect = nativeShader_->shader()->effect;
  // Even a shader that is always in motion needs the pointer for these four effects; with other
  // effects it can do without.
  return nativeShader_->shader()->motion != ShaderMotion::always || effect == ShaderEffect::gold ||
         effect == ShaderEffect::fire || effect == ShaderEffect::smoke || effect == ShaderEffect::snow;
}

// Works through the cases from special to general: a live finish, then a plain image, then shader
// and decoration layered. An empty result means there is nothing to show.
std::optional<QImage> CustomTile::nativeFrame() {
  KD_ASSERT_MAIN_THREAD();
  const platform::DesktopServices& desktop = services_.presenters.system.desktop;
  const std::optional<MusicPlayer> player = app_.livePlayer();
  const QImage playerImage = player ? services_.feeds.forPlayer(*player).image(playerOptions()) : QImage();
  const bool commandDown = (desktop.input.modifierFlags() & platform::kCommandModifier) != 0;

  if (player && app_.hasLiveFinish()) {
    // Qt::ControlModifier is Qt's name for the Command key on macOS, so the held key is translated
    // before the helper gets it.
    const TileInteraction at =
        finishInteraction(dock_.panel.get(), switcher_.panel.get(), commandDown ? Qt::ControlModifier : Qt::NoModifier);
    const QImage image = playerImage.isNull() ? artwork_.decorationBase : playerImage;
    // Uses the tile's own finish rather than a surface's, since the panels render theirs with
    // other pointer frames and selections.
    QImage frame = playerFinish_.render(image, &app_, at.frame, at.selected, false, kNativeSide);
    return frame.isNull() ? std::nullopt : std::optional(frame);
  }
  if (!nativeShader_ && !nativeAccessory_) {
    // A player without artwork edits gives its cover or nothing, even when there is a decoration
    // base. In the other cases a missing cover is replaced by that base.
    const QImage image = player && !app_.hasArtworkEdits() ? playerImage
                         : playerImage.isNull()            ? artwork_.decorationBase
                                                           : playerImage;
    return image.isNull() ? std::nullopt : std::optional(image);
  }

  std::optional<TileInteraction> interaction;
  bool switcherMode = false;
  // With reduced motion, or when nothing depends on it, the interaction stays empty and the code
  // below treats the icon as untouched.
  if (!desktop.motion.reduceMotion() && nativeNeedsInteraction()) {
    // Command held down suggests the switcher is open. If its panel reports no interaction, the
    // Dock tile is asked instead.
    if (commandDown) {
      interaction = switcher_.panel->nativeInteraction();
      switcherMode = interaction.has_value();
    }
    if (!switcherMode) interaction = dock_.panel->nativeInteraction();
  }

  QImage base;
  if (nativeShader_) {
    bool interacting = false;
    std::optional<QRectF> pointerFrame;
    if (switcherMode) {
      // switcherMode is set only when `interaction` holds a value, so it can be dereferenced here.
      interacting = switcherInteracting(*nativeShader_->shader(), interaction->selected.value_or(false));
    } else if (interaction && !interaction->frame.isEmpty()) {
      // The pointer is converted to the screen coordinates of the panel's frame before the two are
      // compared.
      interacting = interaction->frame.contains(services_.presenters.overlayClock.toScreen(desktop.input.pointer()));
      pointerFrame = interaction->frame;
    }
    nativeShader_->refresh(interacting, false, pointerFrame);
    base = nativeShader_->image();
  }
  // The shader's image comes first, then the player's cover, then the decoration base.
  if (base.isNull()) base = playerImage;
  if (base.isNull()) base = artwork_.decorationBase;
  if (base.isNull()) return std::nullopt;
  if (!nativeAccessory_) return base;

  if (nativeAccessory_->canAnimate()) {
    // Without an interaction the far-off rectangle keeps the pointer away from the icon, so
    // decorations move as if nobody were near.
    nativeAccessory_->refresh(interaction ? interaction->frame : kOffScreen,
                              interaction ? interaction->selected : std::nullopt);
  }
  // cacheKey changes when an image's pixels do, so an equal key and a decoration with nothing new
  // to draw mean the last composite still holds. This saves compositing the full icon for each
  // unchanged frame.
  if (lastCompositeBase_ && lastCompositeBase_->cacheKey() == base.cacheKey() && !nativeAccessory_->needsDisplay()) {
    return lastComposite_;
  }
  lastCompositeBase_ = base;
  lastComposite_ = nativeAccessory_->over(base, kNativeSide);
  return lastComposite_;
}

}  // namespace kd
