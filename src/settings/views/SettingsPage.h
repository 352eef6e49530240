// The pages of the settings window, in sidebar order; the raw value is the title the
// sidebar and the page heading show.
#pragma once

#include "json/EnumCases.h"

#include <span>
#include <string_view>

namespace kd {

enum class SettingsPage { general, appIcons, permissions, updates, about };

struct SettingsPageCase {
  SettingsPage value;
  std::string_view raw;
  std::string_view symbol;  // the sidebar symbol's name
};

inline constexpr SettingsPageCase kSettingsPageCases[] = {
    {SettingsPage::general, "General", "gearshape.fill"},
    {SettingsPage::appIcons, "App Icons", "square.grid.2x2.fill"},
    {SettingsPage::permissions, "Permissions", "hand.raised.fill"},
    {SettingsPage::updates, "Updates", "arrow.down.to.line"},
    {SettingsPage::about, "About", "info"},
};
constexpr std::span<const SettingsPageCase> enumCases(SettingsPage) { return kSettingsPageCases; }

}  // namespace kd
