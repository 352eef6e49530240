#include "live/browsers/DockSafariTiles.h"

namespace kd {

// The compass panels arrive with the Safari live icon; until then nothing is shown.
void DockSafariTiles::configure(const std::optional<SafariCompass>&) {}

}  // namespace kd
