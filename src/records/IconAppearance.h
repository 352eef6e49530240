// The two system appearances for which an application may keep separate styles.
// The system's current appearance comes from the platform layer.
#pragma once

#include "json/EnumCases.h"

#include <span>
#include <string_view>

namespace kd {

enum class IconAppearance { light, dark };
constexpr EnumCase<IconAppearance> kIconAppearanceCases[] = {
    {IconAppearance::light, "Light"},
    {IconAppearance::dark, "Dark"},
};
constexpr std::span<const EnumCase<IconAppearance>> enumCases(IconAppearance) { return kIconAppearanceCases; }

// The name of the symbol image the editor's appearance control shows.
constexpr std::string_view symbol(IconAppearance appearance) {
  return appearance == IconAppearance::dark ? "moon" : "sun.max";
}

}  // namespace kd
