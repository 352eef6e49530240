#include "live/music/PlayerOptionsEditor.h"

namespace kd {

// The options editor arrives with the music player live icon; until then no edit ever
// waits.
void PlayerOptionsEditor::flush() {}

}  // namespace kd
