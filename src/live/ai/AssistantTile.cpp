#include "live/ai/AssistantTile.h"

namespace kd {

// Polling, the usage readers and the frames arrive with the AI live icons; until then
// the tile shows nothing.
void AssistantTile::refreshUsage() {}

void AssistantTile::disable() {}

}  // namespace kd
