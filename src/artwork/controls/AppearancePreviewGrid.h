// Layout shared by the appearance preview grids of the shader, decoration and Finder
// character pickers: three flexible columns and 56-pixel preview icons.
#pragma once

#include "artwork/controls/FlexibleColumns.h"

namespace kd::AppearancePreviewGrid {

inline constexpr FlexibleColumns columns{3, 10, 6};
// The side of one preview icon.
inline constexpr int iconSize = 56;

}  // namespace kd::AppearancePreviewGrid
