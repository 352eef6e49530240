#include "dock/overlay/DockArtworkPanel.h"

#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/overlay/DockOverlayClock.h"

#include "platform/AppBundle.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kd::dock {

using platform::AXElement;
using platform::AXRead;

namespace {

// The name the switcher shows: the bundle's file name without ".app".
std::string displayName(const std::string& bundlePath) {
  QString name = QFileInfo(QString::fromStdString(bundlePath)).fileName();
  if (name.isEmpty()) name = QFileInfo(QString::fromStdString(bundlePath).chopped(1)).fileName();
  return name.remove(QStringLiteral(".app")).toStdString();
}

// `rect` grown about its centre by `scale`.
QRectF scaledAboutCentre(const QRectF& rect, double scale) {
  const QSizeF size = rect.size() * scale;
  return {rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height()};
}

// A rectangle of `outer`'s screen space (y up) in `outer`'s window space (y down).
QRectF inWindow(const QRectF& rect, const QRectF& outer) {
  return {rect.x() - outer.x(), outer.y() + outer.height() - rect.y() - rect.height(), rect.width(), rect.height()};
}

// The assistants' artwork follows the liquid stage, and is presented first.
bool tracksLiquid(const std::string& bundlePath) {
  const auto app = platform::readAppBundle(bundlePath);
  return app && (app->identifier == "com.openai.codex" || app->identifier == "com.openai.chat");
}

}  // namespace

DockArtworkPanel::DockArtworkPanel(DockOverlayClock& clock, const std::string& bundlePath, PanelArtwork& artwork,
                                   PanelSurface surface, double canvasScale, int levelOffset,
                                   std::function<void(bool)> draw)
    : clock_(clock),
      bundle_(bundlePath),
      name_(displayName(bundlePath)),
      surface_(surface),
      canvasScale_(canvasScale),
      levelOffset_(levelOffset),
      draw_(std::make_shared<const std::function<void(bool)>>(std::move(draw))),
      gate_(surface == PanelSurface::switcher ? makeGate(*this, artwork) : nullptr),
      window_(clock.services().makeWindow(gate_ ? *gate_ : artwork)) {
  if (surface_ == PanelSurface::dock) return;
  // Same-named copies of the application are told apart by when each was last active.
  platform::RunningApplications& apps = clock_.services().desktop.runningApplications;
  // A copy launching or quitting changes which same-named button is this one.
  namesakesObserver_ = apps.onListChange([this] { cachedSwitcher_.reset(); });
  if (const auto front = apps.frontmost()) rememberActivation(front->pid);
  activationObserver_ = apps.onActivation([this](std::int32_t pid) { rememberActivation(pid); });
  if (surface_ != PanelSurface::switcher) return;
  staged_ = true;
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
  activationObserver_.reset();
  namesakesObserver_.reset();
  clickMonitor_.reset();
  orderOutIfVisible();
}

void DockArtworkPanel::track(double hz) {
  refreshRate_ = hz;
  if (tracking_) return;
  tracking_ = true;
  if (surface_ == PanelSurface::switcher && shortcutArtwork_ && !clock_.services().freshSwitcherLayout) {
    restoreOpeningLayout();
  }
  clock_.join(*this);
  if (surface_ == PanelSurface::switcher) {
    DockOverlayClock* clock = &clock_;
    clock_.shortcuts().start([clock](switcher::SwitcherShortcuts::Action action) { clock->shortcut(action); });
  }
  const auto screens = clock_.services().screens.screens();
  if (!clock_.linkRunning() && !screens.empty()) clock_.use(screens.front());
}

void DockArtworkPanel::stopTracking() {
  if (tracking_) hide();
}

void DockArtworkPanel::hide() {
  if (tracking_) {
    tracking_ = false;
    clock_.leave(*this);
  }
  clickMonitor_.reset();
  orderOutIfVisible();
  switcherWindow_.reset();
  tile_.reset();
  cachedSwitcher_.reset();
  switcherButton_.reset();
}

bool DockArtworkPanel::isVisible() const { return window_->isShown() && !staged_; }

bool DockArtworkPanel::windowShown() const { return window_->isShown(); }

bool DockArtworkPanel::pointerOverArtwork() const {
  return artworkScreenFrame_.contains(clock_.toScreen(clock_.services().desktop.input.pointer()));
}

bool DockArtworkPanel::isBottomDock() const { return surface_ == PanelSurface::dock && horizontalDock_ == true; }

std::vector<AXElement> DockArtworkPanel::dockLists() const { return clock_.readDockLists(); }

std::optional<TileInteraction> DockArtworkPanel::nativeInteraction() const {
  if (surface_ == PanelSurface::switcher) return switcherInteraction();
  const double now = clock_.services().clock.mediaTime();
  if (!tile_ && now >= nextTileSearch_) {
    tile_ = const_cast<DockArtworkPanel*>(this)->findTile(dockLists());
    nextTileSearch_ = now + 0.3;
  }
  if (!tile_) return std::nullopt;
  const auto frame = readFrame(*tile_);
  if (!frame || frame->isEmpty() || clock_.services().screens.screens().empty()) {
    tile_.reset();
    return std::nullopt;
  }
  return TileInteraction{tileSquare(*frame, clock_.primaryTop(), true), std::nullopt};
}

std::optional<QRectF> DockArtworkPanel::readFrame(const AXElement& element) const {
  const AXRead read = clock_.services().desktop.accessibility.copyAttribute(element, "AXFrame");
  if (const auto* frame = read.as<QRectF>()) return *frame;
  return std::nullopt;
}

std::optional<AXElement> DockArtworkPanel::findTile(std::span<const AXElement> lists) {
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  for (const AXElement& list : lists) {
    const AXRead subrole = ax.copyAttribute(list, "AXSubrole");
    if (const auto* text = subrole.as<std::string>(); text && *text == "AXProcessSwitcherList") continue;
    const AXRead children = ax.copyAttribute(list, "AXChildren");
    const auto* items = children.as<std::vector<AXElement>>();
    if (!items) continue;
    for (const AXElement& item : *items) {
      const AXRead url = ax.copyAttribute(item, "AXURL");
      const auto* location = url.as<QUrl>();
      if (location && bundle_.matches(location->toLocalFile().toStdString())) {
        dockList_ = list;
        nextOrientationRead_ = never;
        return item;
      }
    }
  }
  return std::nullopt;
}

std::optional<AXElement> DockArtworkPanel::findSwitcherButton(const AXElement& list) {
  if (cachedSwitcher_ == list && switcherButton_) return switcherButton_;
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  const AXRead read = ax.copyAttribute(list, "AXChildren");
  const std::vector<AXElement> children =
      read.as<std::vector<AXElement>>() ? *read.as<std::vector<AXElement>>() : std::vector<AXElement>{};
  const auto titled = [&](const AXElement& child) {
    const AXRead title = ax.copyAttribute(child, "AXTitle");
    return title.as<std::string>() && *title.as<std::string>() == name_;
  };
  std::vector<platform::RunningApplication> regularNamesakes;
  for (platform::RunningApplication& app : clock_.services().desktop.runningApplications.applications()) {
    if (app.localizedName == name_ && app.activationPolicy == platform::ActivationPolicy::regular && !app.terminated) {
      regularNamesakes.push_back(std::move(app));
    }
  }
  std::optional<AXElement> button;
  if (regularNamesakes.size() == 1 && bundle_.matches(regularNamesakes.front().bundlePath)) {
    if (lastSwitcherIndex_ && *lastSwitcherIndex_ < children.size() && titled(children[*lastSwitcherIndex_])) {
      button = children[*lastSwitcherIndex_];
    } else {
      lastSwitcherIndex_.reset();
      for (std::size_t i = 0; i < children.size(); ++i) {
        if (titled(children[i])) {
          button = children[i];
          lastSwitcherIndex_ = i;
          break;
        }
      }
    }
  } else {
    std::vector<AXElement> candidates;
    std::copy_if(children.begin(), children.end(), std::back_inserter(candidates), titled);
    button = matchSwitcherButton(candidates);
  }
  switcherButton_ = button;
  cachedSwitcher_ = list;
  return button;
}

void DockArtworkPanel::readDockOrientation(double now) {
  if (now < nextOrientationRead_ || !dockList_) return;
  nextOrientationRead_ = now + 0.25;
  clock_.services().desktop.accessibility.readAttribute(*dockList_, "AXOrientation", textRead_);
  const auto* text = textRead_.as<std::string>();
  std::optional<bool> value;
  if (text && *text == "AXHorizontalOrientation") value = true;
  if (text && *text == "AXVerticalOrientation") value = false;
  if (!value || value == horizontalDock_) return;
  horizontalDock_ = value;
  magnification_.reset();
  slide_.reset();
  drag_.reset();
  lastDragSize_.reset();
}

bool DockArtworkPanel::horizontal(const QRectF& frame) const {
  return horizontalDock_.value_or(frame.height() >= frame.width());
}

QPointF DockArtworkPanel::dockCenter(QPointF point, QSizeF size, const OverlayScreen& screen) const {
  const DockEdge edge = dockEdge(point, screen.frame, horizontal(QRectF(QPointF(), size)));
  const QSizeF offset = centerOffset(size, edge, clock_.services().desktop.version.majorVersion());
  return point + QPointF(offset.width(), offset.height());
}

bool DockArtworkPanel::containsMenu(const AXElement& element, int depth) const {
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  const AXRead role = ax.copyAttribute(element, "AXRole");
  if (const auto* text = role.as<std::string>(); text && *text == "AXMenu") return true;
  if (depth > 3) return false;
  const AXRead children = ax.copyAttribute(element, "AXChildren");
  const auto* items = children.as<std::vector<AXElement>>();
  return items && std::any_of(items->begin(), items->end(),
                              [&](const AXElement& child) { return containsMenu(child, depth + 1); });
}

bool DockArtworkPanel::dockMenuVisible(double now) {
  if (!menuWasOpen_ && now >= menuCheckUntil_) return false;
  if (now >= nextMenuCheck_) {
    nextMenuCheck_ = now + 0.12;
    const auto root = clock_.dockRoot();
    menuWasOpen_ = root && containsMenu(*root, 0);
  }
  return menuWasOpen_ || now < menuCheckUntil_;
}

void DockArtworkPanel::monitorMenuClicks() {
  using Type = platform::InputEvent::Type;
  clickMonitor_ = clock_.services().desktop.input.monitorMouseDowns([this](const platform::InputEvent& event) {
    const bool menuClick = event.type == Type::rightMouseDown ||
                           (event.type == Type::leftMouseDown && (event.modifierFlags & platform::kControlModifier));
    if (!menuClick || !isVisible() || !artworkScreenFrame_.contains(clock_.toScreen(event.location))) return;
    menuCheckUntil_ = clock_.services().clock.mediaTime() + 0.5;
    orderOutIfVisible();
  });
}

void DockArtworkPanel::orderOutIfVisible() {
  if (setBadgeVisibility && badgeFade_.edgeKnown()) {
    badgeFade_.reset();
    setBadgeVisibility(0);
  }
  if (window_->isShown()) window_->orderOut();
}

void DockArtworkPanel::forgetMotion() {
  slide_.reset();
  drag_.reset();
  magnification_.reset();
}

void DockArtworkPanel::placeArtwork(const QRectF& windowRect) {
  const QRectF rect = scaledAboutCentre(windowRect, canvasScale_);
  if (rect != artworkRect_) {
    artworkRect_ = rect;
    window_->placeArtwork(rect);
  }
}

void DockArtworkPanel::preserveBadge(const QSizeF& viewSize) {
  const double side = std::min(viewSize.width(), viewSize.height()) / canvasScale_;
  double offset = 0;
  if (surface_ == PanelSurface::dock && artworkScreenFrame_.height() > 0) {
    offset = clock_.services().badgeAlignment.points() * side / artworkScreenFrame_.height();
  }
  if (badgeKey_ && *badgeKey_ == badgeLabel_ && badgeSize_ == viewSize && badgeOffset_ == offset) return;
  badgeKey_ = badgeLabel_;
  badgeSize_ = viewSize;
  badgeOffset_ = offset;
  if (!badgeLabel_ || badgeLabel_->empty()) {
    window_->setBadgeHole(std::nullopt);
    if (badgeMaskFrame) badgeMaskFrame(std::nullopt);
    return;
  }
  QRectF hole =
      badgeHole(badgeLabelWidth(QString::fromStdString(*badgeLabel_), 0.21 * side), viewSize, canvasScale_, offset);
  if (badgeMaskFrame) {
    if (const auto chosen = badgeMaskFrame(hole)) hole = *chosen;
  }
  window_->setBadgeHole(hole);
}

void DockArtworkPanel::updateFrame(std::span<const AXElement> lists, const std::optional<AXElement>& switcherList) {
  const OverlayServices& services = clock_.services();
  if (surface_ == PanelSurface::switcher && !switcherSurfacePass(switcherList)) return;
  const double now = services.clock.mediaTime();
  if (!clickMonitor_) monitorMenuClicks();
  if (dockMenuVisible(now)) {
    orderOutIfVisible();
    return;
  }

  const bool onDock = !switcherList;
  std::optional<AXElement> element;
  if (onDock) {
    cachedSwitcher_.reset();
    switcherButton_.reset();
    if (!tile_ && now >= nextTileSearch_) {
      tile_ = findTile(lists);
      nextTileSearch_ = now + 0.3;
    }
    element = tile_;
  } else {
    element = findSwitcherButton(*switcherList);
  }
  const auto screens = services.screens.screens();
  std::optional<QRectF> read = element ? readFrame(*element) : std::nullopt;
  if (!read || screens.empty()) {
    if (!onDock && followDismissal()) return;
    tile_.reset();
    switcherButton_.reset();
    orderOutIfVisible();
    return;
  }
  QRectF frame = *read;
  const double top = clock_.primaryTop();
  if (onDock) readDockOrientation(now);
  if (surface_ == PanelSurface::switcher && confirmPreparedArtwork(*element, frame, screens.front(), now)) return;

  platform::Accessibility& ax = services.desktop.accessibility;
  if (!isVisible() || now - lastDecorationCheck_ >= 0.12) {
    itemHasMenu_ = false;
    if (onDock) {
      ax.readAttribute(*element, "AXChildren", listRead_);
      const auto* items = listRead_.as<std::vector<AXElement>>();
      itemHasMenu_ = items && !items->empty();
    }
    ax.readAttribute(*element, "AXStatusLabel", textRead_);
    if (const auto* text = textRead_.as<std::string>()) {
      badgeLabel_ = *text;  // assigned in place
    } else {
      badgeLabel_.reset();
    }
    lastDecorationCheck_ = now;
  }
  if (itemHasMenu_) {
    orderOutIfVisible();
    return;
  }

  const double interval = clock_.displayInterval();
  const bool buttonDown = services.desktop.input.leftButtonDown();
  const bool isHorizontal = horizontal(frame);
  if (onDock && buttonDown) {
    if (lastDragSize_ && *lastDragSize_ != frame.size()) clock_.startDragTracking();
    lastDragSize_ = frame.size();
    const QPointF pointer = services.desktop.input.pointer();
    frame = drag_.presentation(frame, isHorizontal ? pointer.y() : pointer.x(), now, interval);
  } else {
    lastDragSize_.reset();
    drag_.reset();
  }
  const QRectF beforePrediction = frame;
  if (onDock && !buttonDown) {
    if (clock_.tracksEdgePointer()) {
      frame = magnification_.frame(frame, now, interval, isHorizontal);
    } else {
      magnification_.reset();
    }
    if (frame == beforePrediction) {
      frame.moveTopLeft(slide_.presentedOrigin(frame.topLeft(), frame.size(), now, interval, isHorizontal));
    }
  } else {
    magnification_.reset();
  }

  const double side = std::min(frame.width(), frame.height());
  const QRectF square = tileSquare(frame, top, onDock);
  const auto screen =
      std::find_if(screens.begin(), screens.end(), [&](const OverlayScreen& s) { return s.frame.intersects(square); });
  if (screen == screens.end()) {
    orderOutIfVisible();
    return;
  }

  if (onDock && setBadgeVisibility) {
    const QRectF& b = beforePrediction;
    double edge = b.y() + b.height();
    if (!isHorizontal) edge = screen->frame.center().x() > square.center().x() ? b.x() : b.x() + b.width();
    if (dockScreen_ != *screen) badgeFade_.forgetEdge();
    setBadgeVisibility(badgeFade_.update(edge, screen->frame.contains(square), now));
  }

  QPointF centre = square.center();
  if (onDock) centre = dockCenter(centre, frame.size(), *screen);
  artworkScreenFrame_ = artworkFrame(centre, side, screen->scale, onDock);
  if (onDock) {
    if (dockScreen_ != *screen) forgetMotion();
    dockScreen_ = *screen;
    primaryTop_ = top;
  }
  const QRectF windowFrame = panelWindow(artworkScreenFrame_, canvasScale_);

  if (!onDock) {
    preparedSwitcherFrame_ = *read;
    preparedPrimaryFrame_ = screens.front().frame;
    rememberOpeningLayout();
  }
  const int level = services.desktop.windows.dockWindowLevel() + levelOffset_ + 1;
  const bool levelChanged = level_ != level;
  if (levelChanged) {
    level_ = level;
    window_->setLevel(level);
  }
  const bool wasVisible = isVisible();
  const QRect global(qRound(windowFrame.x()), qRound(top - windowFrame.y() - windowFrame.height()),
                     qRound(windowFrame.width()), qRound(windowFrame.height()));
  screenWindowFrame_ = windowFrame;
  if (global != windowFrame_) {
    windowFrame_ = global;
    window_->setGlobalFrame(global);
  }
  placeArtwork(inWindow(artworkScreenFrame_, windowFrame));
  if (surface_ != PanelSurface::automatic) preserveBadge(artworkRect_.size());

  const std::weak_ptr<int> alive = life_;
  if (wasVisible && !levelChanged) {
    if (now - lastDraw_ >= 1 / refreshRate_ - 0.001) {
      lastDraw_ = now;
      const auto draw = draw_;  // the step may destroy this panel and its copy
      (*draw)(onDock);
    }
    if (surface_ == PanelSurface::switcher && !alive.expired()) followVerifiedWindow(*read);
    return;
  }
  lastDraw_ = now;
  const auto draw = draw_;
  (*draw)(onDock);
  // The drawing step may have destroyed or hidden the panel.
  if (alive.expired() || !tracking_) return;
  window_->display();
  if (surface_ == PanelSurface::switcher && !clock_.switcherGestureLive()) {
    cancelSwitcher();
    return;
  }
  if (!window_->isShown()) window_->orderFront();
  if (surface_ != PanelSurface::switcher) return;
  stageArtwork(false);
  if (wasVisible) followVerifiedWindow(*read);
}

void DockArtworkPanel::redisplay() {
  if (isVisible()) window_->display();
}

void DockArtworkPanel::sampleDockDrag() {
  if (surface_ != PanelSurface::dock || !isVisible() || !tile_ || !dockScreen_) return;
  const OverlayServices& services = clock_.services();
  auto read = readFrame(*tile_);
  if (!read || read->width() <= 0 || read->height() <= 0) return;
  QRectF frame = *read;
  const bool isHorizontal = horizontal(frame);
  if (services.desktop.input.leftButtonDown()) {
    const QPointF pointer = services.desktop.input.pointer();
    frame = drag_.presentation(frame, isHorizontal ? pointer.y() : pointer.x(), services.clock.mediaTime(),
                               clock_.displayInterval());
  }
  const QPointF centre =
      dockCenter(QPointF(frame.center().x(), primaryTop_ - frame.center().y()), frame.size(), *dockScreen_);
  const QRectF artwork = artworkFrame(centre, std::min(frame.width(), frame.height()), dockScreen_->scale, true);
  if (artwork != artworkScreenFrame_ && screenWindowFrame_.contains(artwork)) {
    artworkScreenFrame_ = artwork;
    placeArtwork(inWindow(artwork, screenWindowFrame_));
  }
}

}  // namespace kd::dock
