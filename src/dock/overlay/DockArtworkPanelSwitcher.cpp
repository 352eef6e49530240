// The app-switcher side of the overlay panel: staging and revealing over a switcher
// button, the choice among same-named buttons, the remembered layout and the binding to
// the switcher's window.
#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd::dock {

using platform::AXElement;
using platform::AXRead;
using switcher::SwitcherShortcuts;

namespace {

bool sameScreenFrame(const std::optional<QRectF>& a, const QRectF& b) { return a && switcher::sameRect(*a, b); }

}  // namespace

// Paints the presenter's artwork only while the panel is revealed and the shortcut
// watcher's hold runs: a staged window stays on screen yet shows nothing, which needs no
// window opacity (and so no compositing manager).
class DockArtworkPanel::GatedArtwork final : public PanelArtwork {
 public:
  GatedArtwork(DockArtworkPanel& panel, PanelArtwork& inner) : panel_(panel), inner_(inner) {}
  void paint(QPainter& painter, const QRectF& rect) override {
    if (panel_.staged_) return;
    const auto& artwork = panel_.shortcutArtwork_;
    if (artwork && !artwork->visibleAt(panel_.clock_.services().clock.mediaTime())) return;
    inner_.paint(painter, rect);
  }

 private:
  DockArtworkPanel& panel_;
  PanelArtwork& inner_;
};

std::unique_ptr<PanelArtwork> DockArtworkPanel::makeGate(DockArtworkPanel& panel, PanelArtwork& artwork) {
  return std::make_unique<GatedArtwork>(panel, artwork);
}

void DockArtworkPanel::rememberActivation(std::int32_t pid) {
  const auto apps = clock_.services().desktop.runningApplications.applications();
  const auto app = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.pid == pid; });
  if (app == apps.end() || app->localizedName != name_) return;
  std::erase(recentNamesakes_, pid);
  recentNamesakes_.insert(recentNamesakes_.begin(), pid);
  switcherButton_.reset();
}

std::vector<platform::RunningApplication> DockArtworkPanel::regularNamesakes() const {
  std::vector<platform::RunningApplication> result;
  for (platform::RunningApplication& app : clock_.services().desktop.runningApplications.applications()) {
    if (app.localizedName == name_ && app.activationPolicy == platform::ActivationPolicy::regular && !app.terminated) {
      result.push_back(std::move(app));
    }
  }
  return result;
}

bool DockArtworkPanel::uniquelyRunning() const {
  const auto regular = regularNamesakes();
  return regular.size() == 1 && bundle_.matches(regular.front().bundlePath);
}

std::optional<switcher::OpeningTarget> DockArtworkPanel::openingTarget() const {
  if (surface_ != PanelSurface::switcher || !shortcutArtwork_ || !uniquelyRunning()) return std::nullopt;
  return switcher::OpeningTarget{name_, lastSwitcherIndex_};
}

std::optional<AXElement> DockArtworkPanel::matchSwitcherButton(std::span<const AXElement> candidates) const {
  const auto regular = regularNamesakes();
  const auto mine = std::find_if(regular.begin(), regular.end(),
                                 [&](const platform::RunningApplication& a) { return bundle_.matches(a.bundlePath); });
  if (candidates.size() == 1) return mine != regular.end() ? std::optional(candidates.front()) : std::nullopt;
  if (candidates.empty() || surface_ != PanelSurface::switcher) return std::nullopt;
  if (regular.size() != candidates.size() || mine == regular.end()) return std::nullopt;
  // The switcher lists same-named copies most recently active first.
  std::vector<std::int32_t> order;
  for (std::int32_t pid : recentNamesakes_) {
    if (std::any_of(regular.begin(), regular.end(), [&](const auto& a) { return a.pid == pid; })) order.push_back(pid);
  }
  if (const auto k = std::find(order.begin(), order.end(), mine->pid); k != order.end()) {
    return candidates[static_cast<std::size_t>(k - order.begin())];
  }
  // A copy never activated since it was seen counts as the least recent.
  if (candidates.size() == order.size() + 1) return candidates.back();
  return std::nullopt;
}

std::optional<TileInteraction> DockArtworkPanel::switcherInteraction() const {
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  std::optional<AXElement> list;
  for (const AXElement& candidate : dockLists()) {
    const AXRead subrole = ax.copyAttribute(candidate, "AXSubrole");
    if (const auto* text = subrole.as<std::string>(); text && *text == switcher::kSwitcherListSubrole) {
      list = candidate;
      break;
    }
  }
  if (!list) return std::nullopt;
  if (!(cachedSwitcher_ == list && switcherButton_)) {
    const AXRead read = ax.copyAttribute(*list, "AXChildren");
    std::vector<AXElement> candidates;
    if (const auto* children = read.as<std::vector<AXElement>>()) {
      for (const AXElement& child : *children) {
        const AXRead title = ax.copyAttribute(child, "AXTitle");
        if (title.as<std::string>() && *title.as<std::string>() == name_) candidates.push_back(child);
      }
    }
    switcherButton_ = matchSwitcherButton(candidates);
    cachedSwitcher_ = list;
  }
  if (!switcherButton_) return std::nullopt;
  const auto frame = readFrame(*switcherButton_);
  if (!frame || frame->isEmpty() || clock_.services().screens.screens().empty()) {
    switcherButton_.reset();
    return std::nullopt;
  }
  bool selected = false;
  const AXRead chosen = ax.copyAttribute(*list, "AXSelectedChildren");
  if (const auto* items = chosen.as<std::vector<AXElement>>()) {
    selected = std::find(items->begin(), items->end(), *switcherButton_) != items->end();
  }
  return TileInteraction{tileSquare(*frame, clock_.primaryTop(), false), selected};
}

// ---- staging

void DockArtworkPanel::stageArtwork(bool staged) {
  if (!staged) {
    if (surface_ == PanelSurface::switcher && !clock_.switcherGestureLive()) return;
    // Asked even when revealed already: it renews the hold.
    if (shortcutArtwork_ && !clock_.shortcuts().reveal(*shortcutArtwork_)) return;
  }
  if (staged_ == staged) return;
  staged_ = staged;
  window_->display();
}

void DockArtworkPanel::cancelSwitcher() {
  stageArtwork(true);
  orderOutIfVisible();
  dismissalIsActive_ = false;
  switcherWindow_.reset();
  cachedSwitcher_.reset();
  switcherButton_.reset();
}

void DockArtworkPanel::waitForSwitcher() {
  if ((cachedSwitcher_ || dismissalIsActive_) && followDismissal()) return;  // the switcher is still up
  if (clock_.commandHeld()) {
    stageArtwork(true);
    if (!window_->isShown()) {
      const std::weak_ptr<int> alive = life_;
      const auto draw = draw_;
      (*draw)(false);
      if (alive.expired()) return;
      window_->display();
      window_->orderFront();
    }
  } else {
    orderOutIfVisible();
  }
  dismissalIsActive_ = false;
  switcherWindow_.reset();
  cachedSwitcher_.reset();
  switcherButton_.reset();
}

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
  dismissalIsActive_ = false;
  return true;
}

bool DockArtworkPanel::confirmPreparedArtwork(const AXElement& button, const QRectF& frame,
                                              const OverlayScreen& primary, double now) {
  if (window_->isShown() && !staged_ && shortcutArtwork_) clock_.shortcuts().reveal(*shortcutArtwork_);
  if (!window_->isShown() || !staged_ || !preparedSwitcherFrame_ ||
      !switcher::sameRect(frame, *preparedSwitcherFrame_) || !sameScreenFrame(preparedPrimaryFrame_, primary.frame)) {
    return false;
  }
  const AXRead label = clock_.services().desktop.accessibility.copyAttribute(button, "AXStatusLabel");
  const auto* text = label.as<std::string>();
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
  if (isVisible() && cachedSwitcher_ == list && preparedSwitcherFrame_ &&
      switcher::sameRect(*preparedSwitcherFrame_, button.frame) && badgeLabel_ == button.badge) {
    return;  // presented here already
  }
  SwitcherShortcuts::trace([] { return std::string("main button verified"); });
  const bool placed = staged_ && window_->isShown() && preparedSwitcherFrame_ &&
                      switcher::sameRect(*preparedSwitcherFrame_, button.frame) &&
                      sameScreenFrame(preparedPrimaryFrame_, primary.frame) && badgeLabel_ == button.badge;
  cachedSwitcher_ = list;
  switcherButton_ = button.button;
  lastSwitcherIndex_ = button.index;
  dismissalIsActive_ = false;
  badgeLabel_ = button.badge;
  preparedSwitcherFrame_ = button.frame;
  preparedPrimaryFrame_ = primary.frame;
  if (!placed) {
    if (!positionOpeningTile(button.frame, button.badge, primary)) {
      cancelSwitcher();
      return;
    }
    const std::weak_ptr<int> alive = life_;
    const auto draw = draw_;
    (*draw)(false);
    if (alive.expired()) return;
    window_->display();
  }
  if (!clock_.switcherGestureLive()) {
    cancelSwitcher();
    return;
  }
  if (!window_->isShown()) window_->orderFront();
  stageArtwork(false);
  SwitcherShortcuts::trace([] { return std::string("main submitted"); });
  rememberOpeningLayout();
  scheduleWindowBinding(button.frame);
}

void DockArtworkPanel::revealInPlace(const AXElement& list, const AXElement& button) {
  cachedSwitcher_ = list;
  switcherButton_ = button;
  dismissalIsActive_ = false;
  stageArtwork(false);
}

void DockArtworkPanel::setWindowLevel() {
  const int level = clock_.services().desktop.windows.dockWindowLevel() + levelOffset_ + 1;
  if (level_ == level) return;
  level_ = level;
  window_->setLevel(level);
}

void DockArtworkPanel::setWindowFrame(const QRectF& screenFrame, double top) {
  const QRect global(qRound(screenFrame.x()), qRound(top - screenFrame.y() - screenFrame.height()),
                     qRound(screenFrame.width()), qRound(screenFrame.height()));
  screenWindowFrame_ = screenFrame;
  if (global != windowFrame_) {
    windowFrame_ = global;
    window_->setGlobalFrame(global);
  }
}

bool DockArtworkPanel::positionOpeningTile(const QRectF& frame, const std::optional<std::string>& badge,
                                           const OverlayScreen& primary) {
  const double top = primary.frame.y() + primary.frame.height();
  const QPointF centre(frame.center().x(), top - frame.center().y());
  const auto screens = clock_.services().screens.screens();
  const auto screen =
      std::find_if(screens.begin(), screens.end(), [&](const OverlayScreen& s) { return s.frame.contains(centre); });
  if (screen == screens.end()) return false;
  const QRectF artwork = artworkFrame(centre, std::min(frame.width(), frame.height()), screen->scale, false);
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
  const std::optional<std::string> kept = std::exchange(badgeLabel_, badge);
  preserveBadge(artworkRect_.size());
  badgeLabel_ = kept;
  return true;
}

// ---- layout memory

std::optional<switcher::PreparedButton> DockArtworkPanel::preparedButton() const {
  if (surface_ != PanelSurface::switcher || !staged_ || !window_->isShown() || !lastSwitcherIndex_ ||
      !preparedSwitcherFrame_) {
    return std::nullopt;
  }
  const auto screens = clock_.services().screens.screens();
  if (screens.empty() ? preparedPrimaryFrame_.has_value()
                      : !sameScreenFrame(preparedPrimaryFrame_, screens.front().frame)) {
    return std::nullopt;
  }
  if (!uniquelyRunning()) return std::nullopt;
  return switcher::PreparedButton{*lastSwitcherIndex_, name_, *preparedSwitcherFrame_, badgeLabel_};
}

void DockArtworkPanel::rememberOpeningLayout() {
  UserDefaults* defaults = clock_.services().switcherLayouts;
  if (surface_ != PanelSurface::switcher || !shortcutArtwork_ || !lastSwitcherIndex_ || !preparedSwitcherFrame_ ||
      !preparedPrimaryFrame_ || !defaults) {
    return;
  }
  const switcher::OpeningLayout layout{static_cast<int>(*lastSwitcherIndex_), *preparedSwitcherFrame_,
                                       *preparedPrimaryFrame_, badgeLabel_};
  if (savedLayout_ == layout) return;  // the passes run at display rate while Command is held
  savedLayout_ = layout;
  switcher::writeOpeningLayout(*defaults, bundle_.url(), layout);
}

void DockArtworkPanel::restoreOpeningLayout() {
  const UserDefaults* defaults = clock_.services().switcherLayouts;
  const auto screens = clock_.services().screens.screens();
  if (!defaults || screens.empty()) return;
  const OverlayScreen& primary = screens.front();
  const auto layout = switcher::readOpeningLayout(*defaults, bundle_.url());
  if (!layout || !switcher::sameRect(layout->primary, primary.frame) || layout->index < 0 ||
      !(layout->tile.width() > 0) || !(layout->tile.height() > 0)) {
    return;  // another display arrangement or a broken value: left as it is
  }
  savedLayout_ = layout;
  lastSwitcherIndex_ = static_cast<std::size_t>(layout->index);
  preparedSwitcherFrame_ = layout->tile;
  preparedPrimaryFrame_ = layout->primary;
  badgeLabel_ = layout->badge;
  positionOpeningTile(layout->tile, layout->badge, primary);
  const std::weak_ptr<int> alive = life_;
  const auto draw = draw_;
  (*draw)(false);
  if (!alive.expired()) window_->display();
}

// ---- window binding and dismissal

void DockArtworkPanel::scheduleWindowBinding(const QRectF& frame) {
  if (!cachedSwitcher_ || switcherWindow_) return;
  const std::uint64_t opening = clock_.shortcuts().opening();
  if (pendingBinding_ && pendingBinding_->opening == opening && pendingBinding_->list == *cachedSwitcher_ &&
      switcher::sameRect(pendingBinding_->frame, frame)) {
    return;  // scheduled already
  }
  pendingBinding_ = PendingBinding{opening, *cachedSwitcher_, frame};
  // One turn of the event loop later, so the window list is not read before the reveal
  // reaches the screen.
  QMetaObject::invokeMethod(
      clock_.context(),
      [this, alive = std::weak_ptr<int>(life_), scheduled = *pendingBinding_] {
        if (alive.expired() || !pendingBinding_ || pendingBinding_->opening != scheduled.opening ||
            pendingBinding_->list != scheduled.list || !switcher::sameRect(pendingBinding_->frame, scheduled.frame)) {
          return;
        }
        pendingBinding_.reset();
        if (isVisible() && clock_.shortcuts().opening() == scheduled.opening && clock_.switcherGestureLive() &&
            cachedSwitcher_ == scheduled.list && preparedSwitcherFrame_ &&
            switcher::sameRect(*preparedSwitcherFrame_, scheduled.frame)) {
          bindKnownWindow(scheduled.frame);
        }
      },
      Qt::QueuedConnection);
}

void DockArtworkPanel::bindKnownWindow(const QRectF& frame) {
  if (!cachedSwitcher_ || switcherWindow_) return;
  switcherWindow_ = clock_.nativeSwitcherWindow(frame);
}

void DockArtworkPanel::followVerifiedWindow(const QRectF& frame) {
  if (!switcherWindow_) scheduleWindowBinding(frame);
}

bool DockArtworkPanel::followDismissal() {
  if (surface_ != PanelSurface::switcher || !isVisible()) return false;
  // Once the gesture ends the answer is no at once, though the switcher may still fade.
  if (!clock_.switcherGestureLive()) return false;
  if (!switcherWindow_) {
    if (!preparedSwitcherFrame_) return false;
    switcherWindow_ = clock_.nativeSwitcherWindow(*preparedSwitcherFrame_);
    if (!switcherWindow_) return false;
  }
  if (!clock_.switcherWindowVisible(*switcherWindow_)) return false;
  dismissalIsActive_ = true;
  return true;
}

}  // namespace kd::dock
