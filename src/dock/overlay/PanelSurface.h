// Which Dock surface an overlay panel follows.
#pragma once

namespace kd::dock {

// The tile always (dock), the switcher button while the app switcher opens (switcher),
// or the button while the Dock shows a switcher list and the tile otherwise (automatic).
enum class PanelSurface { automatic, dock, switcher };

}  // namespace kd::dock
