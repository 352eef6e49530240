// The user's persistent preference domains, as other programs keep them.
#pragma once

#include "platform/PlistValue.h"
#include "platform/SystemPlaces.h"

#include <optional>
#include <string_view>

namespace kd::platform {

// The dictionary of the domain `name` ("com.apple.dock"); none when the domain is
// missing, unreadable, larger than a preference file may be, or not a dictionary.
std::optional<PlistDictionary> readPreferenceDomain(const SystemPlaces& places, std::string_view name);

}  // namespace kd::platform
