// Whether the machine runs on battery, as the kernel's power-supply class reports it.
#pragma once

#include <optional>
#include <string>

namespace kd::platform {

// Reads the supplies in `folder` (the kernel's /sys/class/power_supply under the system
// layer's root): false (mains) when a "Mains" or "USB" supply is online or when there is
// no "Battery" or "UPS" supply at all, as on a desktop; true otherwise. Nothing when the
// folder is absent or unreadable.
std::optional<bool> readOnBattery(const std::string& folder);

}  // namespace kd::platform
