#include "live/mail/DockMailActivityTiles.h"

namespace kd {

// The tiles and their poll loop arrive with the Mail live icon; until then nothing is
// shown.
void DockMailActivityTiles::configure(const std::vector<Target>&) {}

}  // namespace kd
