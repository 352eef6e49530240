// The area and selection a presenter drawing a native tile passes to LiveFinish::render.
#pragma once

#include "finish/NativeTileTarget.h"

#include <Qt>

namespace kd {

// While Command is held (Qt's Control: Command on macOS, Ctrl elsewhere) the app switcher
// is up, so its button answers first when it finds one; otherwise the Dock tile; with
// neither, the empty rectangle and no selection. Either target may be null.
TileInteraction finishInteraction(const NativeTileTarget* dock, const NativeTileTarget* switcher,
                                  Qt::KeyboardModifiers modifiers);

}  // namespace kd
