#include "dock/CustomTiles.h"

namespace kd {

// The tiles themselves arrive with the Dock presentation; until then nothing is shown.
void CustomTiles::configure(const std::vector<LocalApp>&) {}

void CustomTiles::refreshPlacement(const LocalApp&) {}

}  // namespace kd
