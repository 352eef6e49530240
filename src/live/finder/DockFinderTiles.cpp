#include "live/finder/DockFinderTiles.h"

namespace kd {

// The face view and its route arrive with the Finder live face; until then nothing is
// shown.
void DockFinderTiles::configure(const std::optional<LocalApp>&) {}

}  // namespace kd
