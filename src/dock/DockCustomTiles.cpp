#include "dock/DockCustomTiles.h"

namespace kd {

// The tiles themselves arrive with the Dock presentation; until then nothing is shown.
void DockCustomTiles::configure(const std::vector<LocalApp>&) {}

void DockCustomTiles::refreshPlacement(const LocalApp&) {}

}  // namespace kd
