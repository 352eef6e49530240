/*
 * Finds one application's button in the switcher's list by title and carries its place and window
 * from one opening to the next. find() and interaction() fill the same cached list and button, and
 * match() settles same-titled buttons for both by order of activation. The index and the prepared
 * frame outlive forget(), so a later opening can test the old place first and rememberLayout() can
 * save it. Binding to the switcher's window needs a list and a prepared frame, and
 * followDismissal() then asks that window whether the panel may stay.
 */
#include "dock/overlay/SwitcherButtonFollower.h"

#include "dock/geometry/DockArtworkGeometry.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/overlay/DockTileFinder.h"
#include "platform/MainThread.h"

#include <QFileInfo>

#include <algorithm>

namespace kd::dock {

using platform::AXElement;
using platform::AXRead;

namespace {

// The title the switcher shows: the bundle's file name without ".app".
std::string switcherTitle(const std::string& bundlePath) {
  // A path that ends in a slash has an empty file name, so the second try drops the last
  // character: "/Applications/Safari.app/" gives "" first, then "Safari.app", and the title
  // becomes "Safari".
  QString name = QFileInfo(QString::fromStdString(bundlePath)).fileName();
  if (name.isEmpty()) name = QFileInfo(QString::fromStdString(bundlePath).chopped(1)).fileName();
  return name.remove(QStringLiteral(".app")).toStdString();
}

bool samePrimaryFrame(const std::optional<QRectF>& a, const QRectF& b) { return a && switcher::sameRect(*a, b); }

}  // namespace

SwitcherButtonFollower::SwitcherButtonFollower(DockOverlayClock& clock, const InstalledAppBundle& bundle,
                                               const std::string& bundlePath, PanelSurface surface,
                                               std::function<bool()> panelVisible)
    : clock_(clock),
      bundle_(bundle),
      name_(switcherTitle(bundlePath)),
      surface_(surface),
      panelVisible_(std::move(panelVisible)) {
  KD_ASSERT_MAIN_THREAD();
  if (surface_ == PanelSurface::dock) return;
  platform::RunningApplications& apps = clock_.services().desktop.runningApplications;
  // A copy launching or quitting changes which same-named button is this one.
  namesakesObserver_ = apps.onListChange([this] { list_.reset(); });
  // Seeds the order with the application already in front, whose activation came before the
  // observer below exists.
  if (const auto front = apps.frontmost()) rememberActivation(front->pid);
  activationObserver_ = apps.onActivation([this](std::int32_t pid) { rememberActivation(pid); });
}

// Moves the copy to the front of the order: with 200, 202 remembered, activating 202 gives 202,
// 200. Erasing first keeps each pid in the list once. Only the button is dropped, because find()
// and interaction() both search again when it is empty.
void SwitcherButtonFollower::rememberActivation(std::int32_t pid) {
  const auto apps = clock_.services().desktop.runningApplications.applications();
  const auto app = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.pid == pid; });
  if (app == apps.end() || app->localizedName != name_) return;
  std::erase(recentNamesakes_, pid);
  recentNamesakes_.insert(recentNamesakes_.begin(), pid);
  button_.reset();
}

// Terminated copies and those without the regular policy are left out, because match() compares
// this count with the number of buttons.
std::vector<platform::RunningApplication> SwitcherButtonFollower::regularNamesakes() const {
  std::vector<platform::RunningApplication> result;
  for (platform::RunningApplication& app : clock_.services().desktop.runningApplications.applications()) {
    if (app.localizedName == name_ && app.activationPolicy == platform::ActivationPolicy::regular && !app.terminated) {
      result.push_back(std::move(app));
    }
  }
  return result;
}

bool SwitcherButtonFollower::uniquelyRunning() const {
  const auto regular = regularNamesakes();
  return regular.size() == 1 && bundle_.matches(regular.front().bundlePath);
}

bool SwitcherButtonFollower::titled(const AXElement& element) const {
  const AXRead title = clock_.services().desktop.accessibility.copyAttribute(element, "AXTitle");
  return title.as<std::string>() && *title.as<std::string>() == name_;
}

std::optional<AXElement> SwitcherButtonFollower::find(const AXElement& list) {
  KD_ASSERT_MAIN_THREAD();
  // A miss is cached as an empty button, so the next call searches again even in the same list.
  if (list_ == list && button_) return button_;
  const AXRead read = clock_.services().desktop.accessibility.copyAttribute(list, "AXChildren");
  const std::vector<AXElement> children =
      read.as<std::vector<AXElement>>() ? *read.as<std::vector<AXElement>>() : std::vector<AXElement>{};
  std::optional<AXElement> button;
  if (uniquelyRunning()) {
    // The one copy keeps its place between openings: look there first.
    if (index_ && *index_ < children.size() && titled(children[*index_])) {
      button = children[*index_];
    } else {
      // Cleared before the walk, so that a row without the title leaves no old index behind for
      // preparedButton() to offer.
      index_.reset();
      for (std::size_t i = 0; i < children.size(); ++i) {
        if (titled(children[i])) {
          button = children[i];
          index_ = i;
          break;
        }
      }
    }
  } else {
    std::vector<AXElement> candidates;
    std::copy_if(children.begin(), children.end(), std::back_inserter(candidates),
                 [&](const AXElement& child) { return titled(child); });
    button = match(candidates);
  }
  button_ = button;
  list_ = list;
  return button;
}

// Maps a place in the activation order to a place among the buttons. With buttons A and B, copies
// 200 and 202 running and 202 activated last, the order is 202, 200; if this application is 200 it
// stands at 1 and gets B.
std::optional<AXElement> SwitcherButtonFollower::match(std::span<const AXElement> candidates) const {
  const auto regular = regularNamesakes();
  const auto mine = std::find_if(regular.begin(), regular.end(),
                                 [&](const platform::RunningApplication& a) { return bundle_.matches(a.bundlePath); });
  // A single button needs no order on any surface, only that this bundle is among the running
  // copies.
  if (candidates.size() == 1) return mine != regular.end() ? std::optional(candidates.front()) : std::nullopt;
  if (candidates.empty() || surface_ != PanelSurface::switcher) return std::nullopt;
  // With different numbers of buttons and copies, a place in the order would point at an arbitrary
  // button, so there is no answer.
  if (regular.size() != candidates.size() || mine == regular.end()) return std::nullopt;
  // The switcher lists same-named copies most recently active first.
  std::vector<std::int32_t> order;
  for (std::int32_t pid : recentNamesakes_) {
    // Pids of copies that quit stay in recentNamesakes_ and would shift the positions, so they are
    // filtered out here.
    if (std::any_of(regular.begin(), regular.end(), [&](const auto& a) { return a.pid == pid; })) order.push_back(pid);
  }
  if (const auto k = std::find(order.begin(), order.end(), mine->pid); k != order.end()) {
    return candidates[static_cast<std::size_t>(k - order.begin())];
  }
  // A copy never activated since it was seen counts as the least recent.
  if (candidates.size() == order.size() + 1) return candidates.back();
  // Two or more copies without a known activation leave the end of the row undecided.
  return std::nullopt;
}

std::optional<TileInteraction> SwitcherButtonFollower::interaction(std::span<const AXElement> lists) const {
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  const auto list = std::find_if(lists.begin(), lists.end(), [&](const AXElement& candidate) {
    const AXRead subrole = ax.copyAttribute(candidate, "AXSubrole");
    const auto* text = subrole.as<std::string>();
    return text && *text == switcher::kSwitcherListSubrole;
  });
  if (list == lists.end()) return std::nullopt;
  // Shares the cache with find(), but goes through match() even for a sole copy and leaves the
  // index alone.
  if (!(list_ == *list && button_)) {
    const AXRead read = ax.copyAttribute(*list, "AXChildren");
    std::vector<AXElement> candidates;
    if (const auto* children = read.as<std::vector<AXElement>>()) {
      std::copy_if(children->begin(), children->end(), std::back_inserter(candidates),
                   [&](const AXElement& child) { return titled(child); });
    }
    button_ = match(candidates);
    list_ = *list;
  }
  if (!button_) return std::nullopt;
  const auto frame = readFrame(ax, *button_);
  // Without a usable frame the button is dropped, so the next call looks it up anew instead of
  // reading the same element again.
  if (!frame || frame->isEmpty() || clock_.services().screens.screens().empty()) {
    button_.reset();
    return std::nullopt;
  }
  bool selected = false;
  const AXRead chosen = ax.copyAttribute(*list, "AXSelectedChildren");
  if (const auto* items = chosen.as<std::vector<AXElement>>()) {
    selected = std::find(items->begin(), items->end(), *button_) != items->end();
  }
  return TileInteraction{tileSquare(*frame, clock_.primaryTop(), false), selected};
}

void SwitcherButtonFollower::follow(const AXElement& list, const AXElement& button, std::optional<std::size_t> index) {
  KD_ASSERT_MAIN_THREAD();
  list_ = list;
  button_ = button;
  if (index) index_ = index;
  dismissalIsActive_ = false;
}

void SwitcherButtonFollower::forget() {
  list_.reset();
  button_.reset();
}

// ---- the prepared place

void SwitcherButtonFollower::prepare(const QRectF& frame, const QRectF& primary) {
  preparedFrame_ = frame;
  preparedPrimary_ = primary;
}

bool SwitcherButtonFollower::preparedAt(const QRectF& frame, const QRectF& primary) const {
  return preparedFrame_ && switcher::sameRect(frame, *preparedFrame_) && samePrimaryFrame(preparedPrimary_, primary);
}

std::optional<switcher::PreparedButton> SwitcherButtonFollower::preparedButton(
    const std::optional<std::string>& badge) const {
  if (!index_ || !preparedFrame_) return std::nullopt;
  const auto screens = clock_.services().screens.screens();
  // prepare() sets frame and primary together, so with no screen attached this ends in none;
  // otherwise the primary screen must be the one the place was prepared on.
  if (screens.empty() ? preparedPrimary_.has_value() : !samePrimaryFrame(preparedPrimary_, screens.front().frame)) {
    return std::nullopt;
  }
  if (!uniquelyRunning()) return std::nullopt;
  return switcher::PreparedButton{*index_, name_, *preparedFrame_, badge};
}

void SwitcherButtonFollower::rememberLayout(const std::optional<std::string>& badge) {
  UserDefaults* defaults = clock_.services().switcherLayouts;
  if (!index_ || !preparedFrame_ || !preparedPrimary_ || !defaults) return;
  const switcher::OpeningLayout layout{static_cast<int>(*index_), *preparedFrame_, *preparedPrimary_, badge};
  if (savedLayout_ == layout) return;  // the passes run at display rate while Command is held
  savedLayout_ = layout;
  switcher::writeOpeningLayout(*defaults, bundle_.url(), layout);
}

std::optional<switcher::OpeningLayout> SwitcherButtonFollower::restoreLayout(const QRectF& primary) {
  const UserDefaults* defaults = clock_.services().switcherLayouts;
  if (!defaults) return std::nullopt;
  auto layout = switcher::readOpeningLayout(*defaults, bundle_.url());
  // A negative index would wrap to a huge one in the cast below, and writing the sizes as !(x > 0)
  // also turns away NaN.
  if (!layout || !switcher::sameRect(layout->primary, primary) || layout->index < 0 || !(layout->tile.width() > 0) ||
      !(layout->tile.height() > 0)) {
    return std::nullopt;  // another display arrangement or a broken value: left as it is
  }
  // Counts as saved already, so rememberLayout() does not write back what was just read.
  savedLayout_ = layout;
  index_ = static_cast<std::size_t>(layout->index);
  prepare(layout->tile, layout->primary);
  return layout;
}

// ---- the switcher's window

void SwitcherButtonFollower::scheduleWindowBinding(const QRectF& frame) {
  if (!list_ || switcherWindow_) return;
  const std::uint64_t opening = clock_.shortcuts().opening();
  // The same opening, list and frame mean a queued call will do the work. Anything else replaces
  // the pending request, and the older call then finds itself out of date and returns.
  if (pendingBinding_ && pendingBinding_->opening == opening && pendingBinding_->list == *list_ &&
      switcher::sameRect(pendingBinding_->frame, frame)) {
    return;  // scheduled already
  }
  pendingBinding_ = PendingBinding{opening, *list_, frame};
  // One turn of the event loop later, so the window list is not read before the reveal
  // reaches the screen.
  QMetaObject::invokeMethod(
      clock_.context(),
      [this, alive = std::weak_ptr<int>(life_), scheduled = *pendingBinding_] {
        // The life token is tested first: once the follower is gone, reading pendingBinding_ would
        // touch freed memory.
        if (alive.expired() || !pendingBinding_ || pendingBinding_->opening != scheduled.opening ||
            pendingBinding_->list != scheduled.list || !switcher::sameRect(pendingBinding_->frame, scheduled.frame)) {
          return;
        }
        pendingBinding_.reset();
        // A turn has passed, so the state is checked again: the panel may have hidden, a new
        // opening begun or leaveSwitcher() emptied the list, and an empty list_ equals no
        // scheduled one.
        if (panelVisible_() && clock_.shortcuts().opening() == scheduled.opening && clock_.switcherGestureLive() &&
            list_ == scheduled.list && preparedFrame_ && switcher::sameRect(*preparedFrame_, scheduled.frame) &&
            !switcherWindow_) {
          switcherWindow_ = clock_.nativeSwitcherWindow(scheduled.frame);
        }
      },
      Qt::QueuedConnection);
}

bool SwitcherButtonFollower::followDismissal() {
  if (surface_ != PanelSurface::switcher || !panelVisible_()) return false;
  // Once the gesture ends the answer is no at once, though the switcher may still fade.
  if (!clock_.switcherGestureLive()) return false;
  // Covers a queued binding that has not run yet or found no window; the prepared frame then
  // serves to look for it.
  if (!switcherWindow_) {
    if (!preparedFrame_) return false;
    switcherWindow_ = clock_.nativeSwitcherWindow(*preparedFrame_);
    if (!switcherWindow_) return false;
  }
  // A no leaves dismissalIsActive_ as it was; endDismissal(), follow() and leaveSwitcher() clear
  // it.
  if (!clock_.switcherWindowVisible(*switcherWindow_)) return false;
  dismissalIsActive_ = true;
  return true;
}

void SwitcherButtonFollower::leaveSwitcher() {
  dismissalIsActive_ = false;
  switcherWindow_.reset();
  forget();
}

}  // namespace kd::dock
