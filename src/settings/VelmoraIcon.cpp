/*
 * Turns the stored icon choice and the rewards into one style to show, and reports what may change
 * that answer. Nothing is cached here, so the style is worked out afresh at each call.
 */
#include "settings/VelmoraIcon.h"

#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"

namespace kd {

AppIconStyle selectedAppIconStyle(const UserDefaults& defaults, const AppIconRewards& rewards) {
  if (const std::optional<AppIconStyle> chosen = appIconPreference(defaults.get(kAppIconStyleKey))) {
    // A locked reward stays stored as the choice, so it shows by itself once isUnlocked() turns
    // true.
    return rewards.isUnlocked(*chosen) ? *chosen : AppIconStyle::glass;
  }
  // Only a stored Bool counts; anything else reads as the registered true.
  return defaults.get(kAnimateAppIconKey) ? AppIconStyle::animated : AppIconStyle::original;
}

void onAppIconChoiceChange(const UserDefaults& defaults, const AppIconRewards& rewards, const QObject* context,
                           const std::function<void()>& changed) {
  QObject::connect(&rewards, &AppIconRewards::changed, context, changed);
  QObject::connect(&defaults, &UserDefaults::changed, context, [changed](const QString& name) {
    // The signal names whichever default changed, so other settings are filtered out here.
    if (name == QString::fromUtf8(kAppIconStyleKey.name) || name == QString::fromUtf8(kAnimateAppIconKey.name)) {
      changed();
    }
  });
}

}  // namespace kd
