// Follows one application's button in the Dock's app switcher: finds it among the list's
// buttons by title (same-named copies of the application are told apart by when each was
// last active, as the switcher orders them), remembers where it was prepared and writes
// that layout for the next start, and binds to the switcher's own window so that a panel
// can stay over the button while the switcher fades. Main thread only.
#pragma once

#include "dock/native/InstalledAppBundle.h"
#include "dock/overlay/PanelSurface.h"
#include "finish/NativeTileTarget.h"
#include "platform/Accessibility.h"
#include "platform/RunningApplications.h"
#include "platform/Subscription.h"
#include "switcher/OpeningLayout.h"
#include "switcher/OpeningSearch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd::dock {

class DockOverlayClock;

class SwitcherButtonFollower {
 public:
  // Follows the button of the application at `bundlePath` (`bundle` must outlive the
  // follower); `panelVisible` says whether the panel over the button shows. Except on
  // the dock surface, the running copies and their activations are observed.
  SwitcherButtonFollower(DockOverlayClock& clock, const InstalledAppBundle& bundle, const std::string& bundlePath,
                         PanelSurface surface, std::function<bool()> panelVisible);
  SwitcherButtonFollower(const SwitcherButtonFollower&) = delete;
  SwitcherButtonFollower& operator=(const SwitcherButtonFollower&) = delete;

  // The title of the application's buttons: the bundle's file name without ".app".
  const std::string& name() const { return name_; }

  // ---- the button
  // This application's button in `list`, cached until the list, the running copies or
  // their order change.
  std::optional<platform::AXElement> find(const platform::AXElement& list);
  // This application's button among same-titled `candidates`, in switcher order.
  std::optional<platform::AXElement> match(std::span<const platform::AXElement> candidates) const;
  // Its application runs once: exactly one regular namesake, and it is this bundle.
  bool uniquelyRunning() const;
  // The button's square (screen coordinates) in the switcher among the Dock's `lists`,
  // and whether it is selected; none when no switcher or no button shows.
  std::optional<TileInteraction> interaction(std::span<const platform::AXElement> lists) const;
  // Follows `button` of `list`, found elsewhere (at `index`, when known).
  void follow(const platform::AXElement& list, const platform::AXElement& button,
              std::optional<std::size_t> index = std::nullopt);
  // Forgets the list and the button.
  void forget();
  void forgetButton() { button_.reset(); }
  const std::optional<platform::AXElement>& list() const { return list_; }
  std::optional<std::size_t> index() const { return index_; }

  // ---- the prepared place
  // The button was seen at `frame` (accessibility coordinates) with the primary screen at
  // `primary`.
  void prepare(const QRectF& frame, const QRectF& primary);
  const std::optional<QRectF>& preparedFrame() const { return preparedFrame_; }
  // The prepared place is `frame` on the primary screen `primary`, exactly.
  bool preparedAt(const QRectF& frame, const QRectF& primary) const;
  // The button expected at the prepared place, with `badge`; none unless known there on
  // the current primary screen and uniquely running.
  std::optional<switcher::PreparedButton> preparedButton(const std::optional<std::string>& badge) const;
  // Writes the prepared place with `badge` for the next start, when it changed.
  void rememberLayout(const std::optional<std::string>& badge);
  // The layout written for this application on the primary screen `primary`, now the
  // prepared place; none for another arrangement or a broken value.
  std::optional<switcher::OpeningLayout> restoreLayout(const QRectF& primary);

  // ---- the switcher's window
  // Binds to the switcher's window one turn of the event loop after the button was
  // verified at `frame`, unless bound already.
  void scheduleWindowBinding(const QRectF& frame);
  // Keeps the panel up while the switcher's window stays visible and the gesture lives:
  // true when it does.
  bool followDismissal();
  bool dismissalIsActive() const { return dismissalIsActive_; }
  void endDismissal() { dismissalIsActive_ = false; }
  // The switcher went: no list, no button, no window, no dismissal.
  void leaveSwitcher();
  void forgetWindow() { switcherWindow_.reset(); }

 private:
  void rememberActivation(std::int32_t pid);
  std::vector<platform::RunningApplication> regularNamesakes() const;
  bool titled(const platform::AXElement& element) const;

  DockOverlayClock& clock_;
  const InstalledAppBundle& bundle_;
  std::string name_;
  PanelSurface surface_;
  std::function<bool()> panelVisible_;

  std::vector<std::int32_t> recentNamesakes_;  // most recently activated first
  // Read from const look-ups, which cache what they found.
  mutable std::optional<platform::AXElement> list_, button_;
  std::optional<std::size_t> index_;
  std::optional<QRectF> preparedFrame_, preparedPrimary_;
  std::optional<switcher::OpeningLayout> savedLayout_;
  bool dismissalIsActive_ = false;
  std::optional<std::uint32_t> switcherWindow_;
  struct PendingBinding {
    std::uint64_t opening;
    platform::AXElement list;
    QRectF frame;
  };
  std::optional<PendingBinding> pendingBinding_;
  // Expires with the follower, for the queued binding.
  std::shared_ptr<int> life_ = std::make_shared<int>();
  platform::Subscription activationObserver_, namesakesObserver_;
};

}  // namespace kd::dock
