// The panel's placement pass: where the tile or button is, where the Dock will show it,
// and the window and artwork placed there; and the drag sampling between passes.
#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"

#include <algorithm>

namespace kd::dock {

using platform::AXElement;

namespace {

// A rectangle of `outer`'s screen space (y up) in `outer`'s window space (y down).
QRectF inWindow(const QRectF& rect, const QRectF& outer) {
  // Both y axes have to be flipped here: the distance from the top of `outer` to the top of
  // `rect`. With `outer` at y 200 and 100 high, a rectangle at y 210 and 40 high lands at 200 +
  // 100 - 210 - 40 = 50 below the window's top.
  return {rect.x() - outer.x(), outer.y() + outer.height() - rect.y() - rect.height(), rect.width(), rect.height()};
}

}  // namespace

// Magnification gets the first say. The slide is asked only if the frame came back exactly as
// read, so the two predictions are not added together.
QRectF DockArtworkPanel::presentedTileFrame(QRectF frame, bool horizontal, double now) {
  const double interval = clock_.displayInterval();
  const QRectF read = frame;
  if (clock_.tracksEdgePointer()) {
    frame = magnification_.frame(frame, now, interval, horizontal);
  } else {
    magnification_.reset();
  }
  // A tile that magnifies is not also sliding.
  if (frame == read)
    frame.moveTopLeft(slide_.presentedOrigin(frame.topLeft(), frame.size(), now, interval, horizontal));
  return frame;
}

// A status label that is missing or is not text clears the badge. The time stored last is what
// updateFrame measures its 0.12 s re-read interval from.
void DockArtworkPanel::readDecorations(const AXElement& element, bool onDock, double now) {
  itemHasMenu_ = onDock && hand_.tileHasMenu(element);
  clock_.services().desktop.accessibility.readAttribute(element, "AXStatusLabel", textRead_);
  if (const auto* text = textRead_.as<std::string>()) {
    badgeLabel_ = *text;  // assigned in place
  } else {
    badgeLabel_.reset();
  }
  lastDecorationCheck_ = now;
}

// One pass: find the tile or button, predict where it will show, place window and artwork, then
// draw. Each early return decides whether the panel hides or stays as it is.
void DockArtworkPanel::updateFrame(std::span<const AXElement> lists, const std::optional<AXElement>& switcherList) {
  const OverlayServices& services = clock_.services();
  if (surface_ == PanelSurface::switcher && !switcherSurfacePass(switcherList)) return;
  const double now = services.clock.mediaTime();
  if (!hand_.watchingClicks()) {
    hand_.watchClicks([this](QPointF at) { return isVisible() && artworkScreenFrame_.contains(at); },
                      [this] { orderOutIfVisible(); });
  }
  if (hand_.dockMenuVisible(now)) {
    orderOutIfVisible();
    return;
  }

  // The list decides this, not `surface_`, so an automatic panel can serve either side from one
  // pass to the next.
  const bool onDock = !switcherList;
  // A real dock's layout, when one is followed; else the Dock's tree.
  const std::shared_ptr<const platform::DockLayout> layout = onDock ? services.desktop.dockLayout.current() : nullptr;
  std::optional<AXElement> element;
  std::optional<QRectF> read;
  bool orientationChanged = false;
  // A real dock's slide, followed where its next frame will show it.
  bool sliding = false;
  if (layout) {
    buttons_.forget();
    tiles_.forget();
    const platform::DockLayoutItem* item = tiles_.item(*layout, orientationChanged);
    // A little ahead: a position stays up until the next pass while the dock's icon moves
    // on; a quarter of a frame matched Plank's icon best under a compositor.
    const double shown = now + clock_.frameInterval() / 4;
    const auto& slide = layout->slide;
    sliding = item && item->frame && slide && slide->current(shown);
    if (sliding) {
      const double offset = slide->offset(shown);
      // Once the offset reaches the distance the tile has slid away and `read` stays empty, which
      // hides the panel below. With a distance of 60, an offset of 45 still gives a frame and 60
      // gives none.
      if (offset < slide->distance) read = platform::slidFrame(*item->frame, layout->edge, offset);
    } else if (item && !layout->hidden) {
      read = item->frame;
    }
    if (item) badgeLabel_ = item->badge;
    // readDecorations needs an element and is not run on this path, so a flag left by an earlier
    // pass over the Dock's tree would keep hiding the panel.
    itemHasMenu_ = false;
  } else {
    if (onDock) {
      buttons_.forget();
      element = tiles_.tile(lists, now);
    } else {
      element = buttons_.find(*switcherList);
    }
    if (element) read = readFrame(services.desktop.accessibility, *element);
    orientationChanged = onDock && tiles_.readOrientation(now);
  }
  const auto screens = services.screens.screens();
  if (!read || screens.empty()) {
    // While a dismissal is being followed the panel stays as it is, although the button can no
    // longer be read.
    if (!onDock && buttons_.followDismissal()) return;
    tiles_.forget();
    buttons_.forgetButton();
    orderOutIfVisible();
    return;
  }
  // A working copy: `*read` stays as measured, because the button bookkeeping further down needs
  // the unpredicted frame.
  QRectF frame = *read;
  const double top = clock_.primaryTop();
  // The motion helpers work along one axis, so what they gathered for the old orientation does not
  // apply to the new one.
  if (orientationChanged) {
    magnification_.reset();
    slide_.reset();
    hand_.release();
  }
  // `element` is set here: a switcher surface gets this far only with a list, and then `read`
  // comes from the element alone.
  if (surface_ == PanelSurface::switcher && confirmPreparedArtwork(*element, frame, screens.front(), now)) return;
  if (element && (!isVisible() || now - lastDecorationCheck_ >= 0.12)) readDecorations(*element, onDock, now);
  if (itemHasMenu_) {
    orderOutIfVisible();
    return;
  }

  const bool buttonDown = services.desktop.input.leftButtonDown();
  const bool isHorizontal = tiles_.horizontal(frame);
  if (onDock && buttonDown) {
    frame = hand_.followDrag(frame, isHorizontal, now);
  } else {
    hand_.release();
  }
  // The badge fade below watches this frame, so that predicted movement does not count as the edge
  // moving.
  const QRectF beforePrediction = frame;
  // A sliding frame was already computed for a moment ahead; predicting it again would push it too
  // far.
  if (onDock && !buttonDown && !sliding) {
    frame = presentedTileFrame(frame, isHorizontal, now);
  } else {
    magnification_.reset();
  }

  const double side = std::min(frame.width(), frame.height());
  // The stand-in Dock's tile frames its icon with padding; a real dock gives the icon.
  const bool padded = onDock && !layout;
  const QRectF square = tileSquare(frame, top, padded);
  const auto screen =
      std::find_if(screens.begin(), screens.end(), [&](const OverlayScreen& s) { return s.frame.intersects(square); });
  if (screen == screens.end()) {
    orderOutIfVisible();
    return;
  }

  if (onDock && setBadgeVisibility) {
    const QRectF& b = beforePrediction;
    double edge = b.y() + b.height();
    // For a vertical Dock, the tile edge nearer the screen's side. On a screen from 0 to 1920, a
    // tile from 4 to 64 has its centre left of 960, so its left edge, 4, is used.
    if (!isHorizontal) edge = screen->frame.center().x() > square.center().x() ? b.x() : b.x() + b.width();
    // This compares with the previous pass's screen, so it must come before `dockScreen_` is
    // replaced below.
    if (dockScreen_ != *screen) badgeFade_.forgetEdge();
    setBadgeVisibility(badgeFade_.update(edge, screen->frame.contains(square), now));
  }

  QPointF centre = square.center();
  if (padded) centre = dockCenter(centre, frame.size(), *screen);
  artworkScreenFrame_ = artworkFrame(centre, side, screen->scale, padded);
  if (onDock) {
    if (dockScreen_ != *screen) forgetMotion();
    dockScreen_ = *screen;
    // Kept for sampleDockDrag, which flips y between passes with this value.
    primaryTop_ = top;
  }
  const QRectF windowFrame = panelWindow(artworkScreenFrame_, canvasScale_);

  if (!onDock) {
    buttons_.prepare(*read, screens.front().frame);
    rememberOpeningLayout();
  }
  const bool levelChanged = setWindowLevel();
  const bool wasVisible = isVisible();
  setWindowFrame(windowFrame, top);
  placeArtwork(inWindow(artworkScreenFrame_, windowFrame));
  if (surface_ != PanelSurface::automatic) preserveBadge(artworkRect_.size());

  const std::weak_ptr<int> alive = life_;
  if (wasVisible && !levelChanged) {
    // The window has moved already; only the drawing is held to the refresh rate, less 1 ms of
    // tolerance. At 60 Hz the limit is about 15.7 ms, so a pass after 16 ms draws and one after 8
    // ms does not.
    if (now - lastDraw_ >= 1 / refreshRate_ - 0.001) {
      lastDraw_ = now;
      const auto draw = draw_;  // the step may destroy this panel and its copy
      (*draw)(onDock);
    }
    if (surface_ == PanelSurface::switcher && !alive.expired()) buttons_.scheduleWindowBinding(*read);
    return;
  }
  lastDraw_ = now;
  const auto draw = draw_;
  (*draw)(onDock);
  // The drawing step may have destroyed or hidden the panel.
  if (alive.expired() || !tracking_) return;
  lastChange_ = now;
  window_->display();
  // Asked again because the gesture may have ended while the artwork was drawn.
  if (surface_ == PanelSurface::switcher && !clock_.switcherGestureLive()) {
    cancelSwitcher();
    return;
  }
  if (!window_->isShown()) window_->orderFront();
  if (surface_ != PanelSurface::switcher) return;
  stageArtwork(false);
  if (wasVisible) buttons_.scheduleWindowBinding(*read);
}

// Rereads the known tile and moves only the artwork inside the window, which stays where
// updateFrame put it.
void DockArtworkPanel::sampleDockDrag() {
  const auto& tile = tiles_.knownTile();
  if (surface_ != PanelSurface::dock || !isVisible() || !tile || !dockScreen_) return;
  const OverlayServices& services = clock_.services();
  const auto read = readFrame(services.desktop.accessibility, *tile);
  if (!read || read->width() <= 0 || read->height() <= 0) return;
  QRectF frame = *read;
  if (services.desktop.input.leftButtonDown()) {
    frame = hand_.presentDrag(frame, tiles_.horizontal(frame), services.clock.mediaTime());
  }
  // The tile's y runs down from the primary screen's top, while the artwork's runs up: with a top
  // of 1080, a centre at 1040 becomes 40.
  const QPointF centre =
      dockCenter(QPointF(frame.center().x(), primaryTop_ - frame.center().y()), frame.size(), *dockScreen_);
  const QRectF artwork = artworkFrame(centre, std::min(frame.width(), frame.height()), dockScreen_->scale, true);
  // Artwork that would leave the window is not moved here; it keeps its place until a full pass
  // moves the window too.
  if (artwork != artworkScreenFrame_ && screenWindowFrame_.contains(artwork)) {
    artworkScreenFrame_ = artwork;
    placeArtwork(inWindow(artwork, screenWindowFrame_));
  }
}

}  // namespace kd::dock
