// The app-switcher side of the overlay panel's window: staged while it waits over the
// button it expects, revealed over the button the switcher shows, hidden when the gesture
// ends. Where the button is and where it was is the SwitcherButtonFollower's.
#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"

#include <QPainter>

#include <algorithm>

namespace kd::dock {

using platform::AXElement;
using platform::AXRead;
using switcher::SwitcherShortcuts;

// Paints the presenter's artwork only while the panel is revealed and the shortcut
// watcher's hold runs: a staged window stays on screen yet shows nothing, which needs no
// window opacity (and so no compositing manager).
class DockArtworkPanel::GatedArtwork final : public PanelArtwork {
 public:
  GatedArtwork(DockArtworkPanel& panel, PanelArtwork& inner) : panel_(panel), inner_(inner) {}
  void paint(QPainter& painter, const QRectF& rect) override {
    if (panel_.staged_) return;
    const auto& artwork = panel_.shortcutArtwork_;
    // A panel without shortcut artwork is gated by staging alone.
    if (artwork && !artwork->visibleAt(panel_.clock_.services().clock.mediaTime())) return;
    inner_.paint(painter, rect);
  }

 private:
  DockArtworkPanel& panel_;
  PanelArtwork& inner_;
};

// The gate keeps references to both arguments, so neither may be destroyed before it.
std::unique_ptr<PanelArtwork> DockArtworkPanel::makeGate(DockArtworkPanel& panel, PanelArtwork& artwork) {
  return std::make_unique<GatedArtwork>(panel, artwork);
}

// Gives a target only when the switcher panel has shortcut artwork and its button's app is
// uniquely running. presentOpening uses the same test as its precondition.
std::optional<switcher::OpeningTarget> DockArtworkPanel::openingTarget() const {
  if (surface_ != PanelSurface::switcher || !shortcutArtwork_ || !buttons_.uniquelyRunning()) return std::nullopt;
  return switcher::OpeningTarget{buttons_.name(), buttons_.index()};
}

// Only a staged window that is on screen counts as prepared; once revealed, it offers nothing
// here.
std::optional<switcher::PreparedButton> DockArtworkPanel::preparedButton() const {
  if (surface_ != PanelSurface::switcher || !staged_ || !window_->isShown()) return std::nullopt;
  return buttons_.preparedButton(badgeLabel_);
}

// False means the drawing step destroyed the panel, and the caller must then return without
// touching a member.
bool DockArtworkPanel::drawForSwitcher() {
  const std::weak_ptr<int> alive = life_;
  const auto draw = draw_;  // the step may destroy this panel and its copy
  (*draw)(false);
  if (alive.expired()) return false;
  window_->display();
  return true;
}

// ---- staging

void DockArtworkPanel::stageArtwork(bool staged) {
  // Revealing can be refused, by an ended gesture or by the shortcut watcher, and then `staged_`
  // keeps its value. Staging is not refused.
  if (!staged) {
    if (surface_ == PanelSurface::switcher && !clock_.switcherGestureLive()) return;
    // Asked even when revealed already: it renews the hold.
    if (shortcutArtwork_ && !clock_.shortcuts().reveal(*shortcutArtwork_)) return;
  }
  if (staged_ == staged) return;
  staged_ = staged;
  // The gate reads `staged_` while painting, so the change shows only after a repaint.
  window_->display();
}

// Staging comes first, so the artwork is already blank when the window is ordered out.
void DockArtworkPanel::cancelSwitcher() {
  stageArtwork(true);
  orderOutIfVisible();
  buttons_.leaveSwitcher();
}

void DockArtworkPanel::waitForSwitcher() {
  // The switcher is still up.
  if ((buttons_.list() || buttons_.dismissalIsActive()) && buttons_.followDismissal()) return;
  // With Command held the window waits on screen, staged, so that showing it later takes only a
  // repaint. Otherwise it is hidden.
  if (clock_.commandHeld()) {
    stageArtwork(true);
    if (!window_->isShown()) {
      // Drawn before it is ordered front, so the window does not come up with undrawn content.
      if (!drawForSwitcher()) return;
      window_->orderFront();
    }
  } else {
    orderOutIfVisible();
  }
  buttons_.leaveSwitcher();
}

// Lets updateFrame go on only with a live gesture and a list. A cancelled gesture hides the panel
// at once, while one that merely ended may still follow the switcher's dismissal.
bool DockArtworkPanel::switcherSurfacePass(const std::optional<AXElement>& switcherList) {
  if (!clock_.switcherGestureLive()) {
    if (clock_.shortcuts().cancelled()) {
      cancelSwitcher();
    } else {
      waitForSwitcher();
    }
    return false;
  }
  if (!switcherList) {
    waitForSwitcher();
    return false;
  }
  buttons_.endDismissal();
  return true;
}

// A true result ends updateFrame's pass early: the staged window already sits over this button
// with the same badge, so it needs no new placement or drawing.
bool DockArtworkPanel::confirmPreparedArtwork(const AXElement& button, const QRectF& frame,
                                              const OverlayScreen& primary, double now) {
  // For a panel already revealed this only renews the hold; the result is then false and the
  // ordinary pass continues.
  if (window_->isShown() && !staged_ && shortcutArtwork_) clock_.shortcuts().reveal(*shortcutArtwork_);
  if (!window_->isShown() || !staged_ || !buttons_.preparedAt(frame, primary.frame)) return false;
  const AXRead label = clock_.services().desktop.accessibility.copyAttribute(button, "AXStatusLabel");
  const auto* text = label.as<std::string>();
  // A label that is missing or not text equals having no badge, but an empty text does not: it is
  // a value, and differs from none.
  if ((text ? std::optional<std::string>(*text) : std::nullopt) != badgeLabel_) return false;
  stageArtwork(false);
  lastDecorationCheck_ = now;
  return true;
}

// ---- presentation

void DockArtworkPanel::presentOpening(const switcher::OpeningButton& button, const AXElement& list) {
  const auto screens = clock_.services().screens.screens();
  if (!openingTarget() || !clock_.switcherGestureLive() || screens.empty()) return;
  const OverlayScreen& primary = screens.front();
  const auto& prepared = buttons_.preparedFrame();
  if (isVisible() && buttons_.list() == list && prepared && switcher::sameRect(*prepared, button.frame) &&
      badgeLabel_ == button.badge) {
    return;  // presented here already
  }
  SwitcherShortcuts::trace([] { return std::string("main button verified"); });
  // Must be worked out before the lines below, which overwrite the badge and the prepared position
  // it compares with.
  const bool placed =
      staged_ && window_->isShown() && buttons_.preparedAt(button.frame, primary.frame) && badgeLabel_ == button.badge;
  buttons_.follow(list, button.button, button.index);
  badgeLabel_ = button.badge;
  buttons_.prepare(button.frame, primary.frame);
  if (!placed) {
    if (!positionOpeningTile(button.frame, button.badge, primary)) {
      cancelSwitcher();
      return;
    }
    if (!drawForSwitcher()) return;
  }
  // Drawing may have outlasted the gesture, so it is checked once more before anything is shown.
  if (!clock_.switcherGestureLive()) {
    cancelSwitcher();
    return;
  }
  if (!window_->isShown()) window_->orderFront();
  stageArtwork(false);
  SwitcherShortcuts::trace([] { return std::string("main submitted"); });
  rememberOpeningLayout();
  buttons_.scheduleWindowBinding(button.frame);
}

// Places and draws nothing: the artwork is revealed where it already stands, and only the followed
// list and button change.
void DockArtworkPanel::revealInPlace(const AXElement& list, const AXElement& button) {
  buttons_.follow(list, button);
  stageArtwork(false);
}

// Fails before changing any member if no screen contains the tile's centre. Unlike updateFrame,
// which accepts a screen the tile merely touches, this needs the centre itself on it.
bool DockArtworkPanel::positionOpeningTile(const QRectF& frame, const std::optional<std::string>& badge,
                                           const OverlayScreen& primary) {
  const double top = primary.frame.y() + primary.frame.height();
  const QPointF centre(frame.center().x(), top - frame.center().y());
  const auto screens = clock_.services().screens.screens();
  const auto screen =
      std::find_if(screens.begin(), screens.end(), [&](const OverlayScreen& s) { return s.frame.contains(centre); });
  if (screen == screens.end()) return false;
  const QRectF artwork = artworkFrame(centre, std::min(frame.width(), frame.height()), screen->scale, false);
  // The window grows evenly about the artwork: 80 wide at a canvas scale of 1.5 gives 120, 20 more
  // on each side. Rounding outward to whole units can shift those margins, so the artwork's place
  // is computed from the rounded frame.
  const QSizeF grown = artwork.size() * canvasScale_;
  const QRectF windowFrame = QRectF(artwork.center().x() - grown.width() / 2, artwork.center().y() - grown.height() / 2,
                                    grown.width(), grown.height())
                                 .toAlignedRect();
  artworkScreenFrame_ = artwork;
  setWindowLevel();
  setWindowFrame(windowFrame, top);
  // The artwork rectangle in the window, whose y runs down from its top.
  placeArtwork({artwork.x() - windowFrame.x(), windowFrame.y() + windowFrame.height() - artwork.y() - artwork.height(),
                artwork.width(), artwork.height()});
  // `badgeLabel_` holds `badge` only while preserveBadge runs and then gets its former value back,
  // so callers must set the label themselves.
  const std::optional<std::string> kept = std::exchange(badgeLabel_, badge);
  preserveBadge(artworkRect_.size());
  badgeLabel_ = kept;
  return true;
}

// ---- layout memory

void DockArtworkPanel::rememberOpeningLayout() {
  if (surface_ == PanelSurface::switcher && shortcutArtwork_) buttons_.rememberLayout(badgeLabel_);
}

// Prepares the panel from the remembered layout without ordering the window front or revealing it.
// With no screen or no remembered layout nothing changes.
void DockArtworkPanel::restoreOpeningLayout() {
  const auto screens = clock_.services().screens.screens();
  if (screens.empty()) return;
  const OverlayScreen& primary = screens.front();
  const auto layout = buttons_.restoreLayout(primary.frame);
  if (!layout) return;
  badgeLabel_ = layout->badge;
  positionOpeningTile(layout->tile, layout->badge, primary);
  drawForSwitcher();
}

}  // namespace kd::dock
