/*
 * Manages the life of one artwork window: when it joins and leaves the overlay clock, when it
 * counts as visible, and where it sits. Screen frames here have y pointing up while window frames
 * have y pointing down, and the top of the primary screen converts between them. The last level,
 * frame, artwork rectangle and badge input are remembered, so a pass with unchanged values leaves
 * the window alone. A switcher panel starts staged and paints through a gate, whereas a Dock panel
 * paints its artwork directly.
 */
#include "dock/overlay/DockArtworkPanel.h"

#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/overlay/DockOverlayClock.h"

#include "platform/AppBundle.h"
#include "platform/desktop/PrimaryScreenOrigin.h"

#include <algorithm>
#include <cmath>

namespace kd::dock {

using platform::AXElement;

namespace {

// `rect` grown about its centre by `scale`.
QRectF scaledAboutCentre(const QRectF& rect, double scale) {
  // A 100x100 rectangle at (0, 0) with a scale of 1.5 becomes 150x150 at (-25, -25).
  const QSizeF size = rect.size() * scale;
  return {rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height()};
}

// The assistants' artwork follows the liquid stage, and is presented first.
bool tracksLiquid(const std::string& bundlePath) {
  const auto app = platform::readAppBundle(bundlePath);
  // A bundle that cannot be read counts as not following the stage.
  return app && (app->identifier == "com.openai.codex" || app->identifier == "com.openai.chat");
}

}  // namespace

// Members are built in the order the class declares them: the gate must exist before the window
// that paints through it, and bundle_ before the finders that refer to it.
DockArtworkPanel::DockArtworkPanel(DockOverlayClock& clock, const std::string& bundlePath, PanelArtwork& artwork,
                                   PanelSurface surface, double canvasScale, int levelOffset,
                                   std::function<void(bool)> draw)
    : clock_(clock),
      bundle_(bundlePath),
      surface_(surface),
      canvasScale_(canvasScale),
      levelOffset_(levelOffset),
      draw_(std::make_shared<const std::function<void(bool)>>(std::move(draw))),
      gate_(surface == PanelSurface::switcher ? makeGate(*this, artwork) : nullptr),
      window_(clock.services().makeWindow(gate_ ? *gate_ : artwork)),
      tiles_(clock, bundle_),
      hand_(clock),
      buttons_(clock, bundle_, bundlePath, surface, [this] { return isVisible(); }) {
  if (surface_ != PanelSurface::switcher) return;
  staged_ = true;
  // The callback holds a bare `this`, so it tests the weak pointer before it touches the window. A
  // call that arrives after the panel is gone does nothing.
  shortcutArtwork_ = clock_.shortcuts().registerArtwork(
      [alive = std::weak_ptr<int>(life_), this] {
        if (!alive.expired() && window_->isShown()) window_->display();
      },
      tracksLiquid(bundlePath));
}

DockArtworkPanel::~DockArtworkPanel() {
  // Leaving stops the shortcut watcher when no switcher panel remains, also for a panel
  // released without hide().
  if (tracking_) clock_.leave(*this);
  hand_.stopWatchingClicks();
  // This can still call setBadgeVisibility, so whatever that callback uses must outlive the panel.
  orderOutIfVisible();
}

// While already tracking, a call changes the rate and nothing else.
void DockArtworkPanel::track(double hz) {
  refreshRate_ = hz;
  if (tracking_) return;
  tracking_ = true;
  // Done before joining, so the remembered layout is in place before the clock knows the panel.
  if (surface_ == PanelSurface::switcher && shortcutArtwork_ && !clock_.services().freshSwitcherLayout) {
    restoreOpeningLayout();
  }
  clock_.join(*this);
  if (surface_ == PanelSurface::switcher) {
    // The callback captures the clock and not the panel, because the shortcut watcher can keep
    // running for other switcher panels after this one is gone.
    DockOverlayClock* clock = &clock_;
    clock_.shortcuts().start([clock](switcher::SwitcherShortcuts::Action action) { clock->shortcut(action); });
  }
  const auto screens = clock_.services().screens.screens();
  // Without a running link no passes would come, so the first screen starts one. With no screen
  // attached there is nothing to start.
  if (!clock_.linkRunning() && !screens.empty()) clock_.use(screens.front());
}

void DockArtworkPanel::stopTracking() {
  if (tracking_) hide();
}

// Also works on a panel that is not tracking: the window goes out and the cached tile and button
// are dropped either way.
void DockArtworkPanel::hide() {
  if (tracking_) {
    // Cleared here so that the destructor does not leave the clock a second time.
    tracking_ = false;
    clock_.leave(*this);
  }
  hand_.stopWatchingClicks();
  orderOutIfVisible();
  buttons_.forgetWindow();
  tiles_.forget();
  buttons_.forget();
}

void DockArtworkPanel::redisplay() {
  if (!isVisible()) return;
  // Restarts the second during which passRate asks for the full drawing rate.
  lastChange_ = clock_.services().clock.mediaTime();
  window_->display();
}

// With a change at 10.0 and a rate of 30, this gives 30 at 10.9 and 0 from 11.0 on. Before the
// first change lastChange_ is minus infinity, so the result is 0.
double DockArtworkPanel::passRate(double now) const { return now - lastChange_ < 1 ? refreshRate_ : 0; }

bool DockArtworkPanel::isVisible() const { return window_->isShown() && !staged_; }

bool DockArtworkPanel::windowShown() const { return window_->isShown(); }

bool DockArtworkPanel::pointerOverArtwork() const {
  return artworkScreenFrame_.contains(clock_.toScreen(clock_.services().desktop.input.pointer()));
}

QRectF DockArtworkPanel::artworkPointerFrame() const {
  const QRectF& f = artworkScreenFrame_;
  // Flips y: with the primary top at 1080, a frame at y 10 and 64 high gets y 1080 - 10 - 64 =
  // 1006, before the shift to the primary screen's origin.
  const QRectF fromPrimaryTop(f.x(), clock_.primaryTop() - f.y() - f.height(), f.width(), f.height());
  return fromPrimaryTop.translated(platform::primaryScreenOrigin());
}

bool DockArtworkPanel::isBottomDock() const {
  return surface_ == PanelSurface::dock && tiles_.horizontalDock() == true;
}

std::vector<AXElement> DockArtworkPanel::dockLists() const { return clock_.readDockLists(); }

std::optional<TileInteraction> DockArtworkPanel::nativeInteraction() const {
  if (surface_ == PanelSurface::switcher) return buttons_.interaction(dockLists());
  const double now = clock_.services().clock.mediaTime();
  // The Dock's lists are read only when a search is due.
  if (tiles_.searchDue(now)) tiles_.tile(dockLists(), now);
  const auto& tile = tiles_.knownTile();
  if (!tile) return std::nullopt;
  const auto frame = readFrame(clock_.services().desktop.accessibility, *tile);
  // A tile that no longer yields a usable frame is dropped from the cache, so its old element is
  // not used again.
  if (!frame || frame->isEmpty() || clock_.services().screens.screens().empty()) {
    tiles_.forget();
    return std::nullopt;
  }
  return TileInteraction{tileSquare(*frame, clock_.primaryTop(), true), std::nullopt};
}

QPointF DockArtworkPanel::dockCenter(QPointF point, QSizeF size, const OverlayScreen& screen) const {
  const DockEdge edge = dockEdge(point, screen.frame, tiles_.horizontal(QRectF(QPointF(), size)));
  const QSizeF offset = centerOffset(size, edge, clock_.services().desktop.version.majorVersion());
  return point + QPointF(offset.width(), offset.height());
}

void DockArtworkPanel::orderOutIfVisible() {
  if (setBadgeVisibility && badgeFade_.edgeKnown()) {
    badgeFade_.reset();
    setBadgeVisibility(0);
  }
  // Asks isShown() and not isVisible(), so a staged window that is on screen without painting is
  // taken out too.
  if (window_->isShown()) window_->orderOut();
}

void DockArtworkPanel::forgetMotion() {
  slide_.reset();
  hand_.forgetPrediction();
  magnification_.reset();
}

void DockArtworkPanel::placeArtwork(const QRectF& windowRect) {
  const QRectF rect = scaledAboutCentre(windowRect, canvasScale_);
  if (rect != artworkRect_) {
    artworkRect_ = rect;
    window_->placeArtwork(rect);
  }
}

bool DockArtworkPanel::setWindowLevel() {
  // With a Dock level of 20 and an offset of 2 this gives 23. Even the lowest panel, at offset 0,
  // lies one level above the Dock.
  const int level = clock_.services().desktop.windows.dockWindowLevel() + levelOffset_ + 1;
  if (level_ == level) return false;
  level_ = level;
  window_->setLevel(level);
  return true;
}

void DockArtworkPanel::setWindowFrame(const QRectF& screenFrame, double top) {
  const QRect global(qRound(screenFrame.x()), qRound(top - screenFrame.y() - screenFrame.height()),
                     qRound(screenFrame.width()), qRound(screenFrame.height()));
  // Kept unrounded and updated on each call, even when the rounded window frame stays the same.
  screenWindowFrame_ = screenFrame;
  if (global != windowFrame_) {
    windowFrame_ = global;
    window_->setGlobalFrame(global);
  }
}

void DockArtworkPanel::preserveBadge(const QSizeF& viewSize) {
  // Removes the canvas scale again: a view of 150 at a scale of 1.5 has a tile side of 100, and
  // the label is measured at 21.
  const double side = std::min(viewSize.width(), viewSize.height()) / canvasScale_;
  double offset = 0;
  if (surface_ == PanelSurface::dock && artworkScreenFrame_.height() > 0) {
    // Converts screen points to artwork units: 2 points on a frame 50 high, with a side of 100,
    // become 4. The height check above prevents a division by zero.
    offset = clock_.services().badgeAlignment.points() * side / artworkScreenFrame_.height();
  }
  // The outer optional is empty until the first run, which tells "not yet computed" from "computed
  // without a badge", so the first call always goes on.
  if (badgeKey_ && *badgeKey_ == badgeLabel_ && badgeSize_ == viewSize && badgeOffset_ == offset) return;
  badgeKey_ = badgeLabel_;
  badgeSize_ = viewSize;
  badgeOffset_ = offset;
  // An empty label counts as no badge: the hole is closed and the presenter is told so.
  if (!badgeLabel_ || badgeLabel_->empty()) {
    window_->setBadgeHole(std::nullopt);
    if (badgeMaskFrame) badgeMaskFrame(std::nullopt);
    return;
  }
  QRectF hole =
      badgeHole(badgeLabelWidth(QString::fromStdString(*badgeLabel_), 0.21 * side), viewSize, canvasScale_, offset);
  // Reached only past the comparison above, so the presenter is asked again when the label, size
  // or offset changes, not on each pass.
  if (badgeMaskFrame) {
    if (const auto chosen = badgeMaskFrame(hole)) hole = *chosen;
  }
  window_->setBadgeHole(hole);
}

}  // namespace kd::dock
