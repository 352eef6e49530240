// The decorations' passes in the shapes the finished icon takes them (see Renderers).
#pragma once

#include "artwork/compositor/Renderers.h"

namespace kd {

// The app's decorations laid out on the layout base and painted at rest over the picture.
DecorationStill dressUpStill();

}  // namespace kd
