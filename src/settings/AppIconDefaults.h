// The user defaults of the program's own app icon and its rewards.
#pragma once

#include "platform/UserDefaults.h"

#include <string>
#include <vector>

namespace kd {

// The chosen style: a raw value or a name an earlier version stored.
inline const DefaultsKey<std::string> kAppIconStyleKey{"kaleidropAppIconStyle", ""};
// The switch earlier versions stored: true the animation, false the plain icon. Read only.
inline constexpr DefaultsKey<bool> kAnimateAppIconKey{"animateVelmoraIcon", true};
// The reward record as JSON.
inline const DefaultsKey<QByteArray> kAppIconProgressKey{"appIconRewards.v1", {}};
// Raw values of the styles waiting to be celebrated.
inline const DefaultsKey<std::vector<std::string>> kAppIconPendingKey{"appIconRewards.pending", {}};
// The waiting celebration introduces styles earned before there were celebrations.
inline constexpr DefaultsKey<bool> kAppIconIntroductionKey{"appIconRewards.introduction", false};
// Set by the first silent record, never cleared.
inline constexpr DefaultsKey<bool> kAppIconIntroducedKey{"appIconRewards.introduced", false};

}  // namespace kd
