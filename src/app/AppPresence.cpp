#include "app/AppPresence.h"

namespace kd {

AppPresence::AppPresence(UserDefaults& defaults, Activate activate, std::function<bool()> trayAvailable,
                         QObject* parent)
    : PresenceSettings(parent),
      defaults_(defaults),
      activate_(std::move(activate)),
      trayAvailable_(std::move(trayAvailable)),
      dockHidden_(defaults.get(dockKey)),
      menuBarVisible_(defaults.get(menuKey)),
      menuBarName_(defaults.get(nameKey)) {
  if (dockHidden_ && !menuBarVisible_) storeMenuBarVisible(true);
}

void AppPresence::applyLaunchPolicy() {
  const bool accepted = activate_(dockHidden_ ? ActivationPolicy::accessory : ActivationPolicy::regular);
  if (!accepted && dockHidden_) storeDockHidden(false);
}

void AppPresence::setDockHidden(bool hidden) {
  if (hidden == dockHidden_) return;
  // The item goes on before the policy change and stays on if the change is refused.
  if (hidden && !menuBarVisible_) storeMenuBarVisible(true);
  if (activate_(hidden ? ActivationPolicy::accessory : ActivationPolicy::regular)) storeDockHidden(hidden);
}

void AppPresence::setMenuBarVisible(bool visible) {
  if (visible == menuBarVisible_) return;
  if (!visible && dockHidden_) {
    if (!activate_(ActivationPolicy::regular)) return;
    storeDockHidden(false);
  }
  storeMenuBarVisible(visible);
}

// The presence's choices are written on every assignment, the registered defaults included: the
// rules that tie the Dock to the menu bar read them back as the user's.
void AppPresence::setMenuBarName(bool shown) {
  const bool changed = shown != menuBarName_;
  menuBarName_ = shown;
  if (changed) emit menuBarNameChanged(shown);
  defaults_.set(nameKey, shown, UserDefaults::Write::always);
}

void AppPresence::storeDockHidden(bool hidden) {
  dockHidden_ = hidden;
  emit dockHiddenChanged(hidden);
  defaults_.set(dockKey, hidden, UserDefaults::Write::always);
}

void AppPresence::storeMenuBarVisible(bool visible) {
  menuBarVisible_ = visible;
  emit menuBarVisibleChanged(visible);
  defaults_.set(menuKey, visible, UserDefaults::Write::always);
}

}  // namespace kd
