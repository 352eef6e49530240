#include "settings/VelmoraIcon.h"

#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"

namespace kd {

AppIconStyle selectedAppIconStyle(const UserDefaults& defaults, const AppIconRewards& rewards) {
  if (const std::optional<AppIconStyle> chosen = appIconPreference(defaults.get(kAppIconStyleKey))) {
    return rewards.isUnlocked(*chosen) ? *chosen : AppIconStyle::glass;
  }
  // Only a stored Bool counts; anything else reads as the registered true.
  return defaults.get(kAnimateAppIconKey) ? AppIconStyle::animated : AppIconStyle::original;
}

}  // namespace kd
