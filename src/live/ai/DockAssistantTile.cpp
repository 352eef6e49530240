#include "live/ai/DockAssistantTile.h"

namespace kd {

// Polling, the usage readers and the frames arrive with the AI live icons; until then
// the tile shows nothing.
void DockAssistantTile::refreshUsage() {}

void DockAssistantTile::disable() {}

}  // namespace kd
