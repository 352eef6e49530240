// The share snapshots' renderers over the program's own: the still compositor, the live
// finish, the Messages, Mail and Safari frames, the shader scenes, the decorations, the
// thinking strips, the Finder background and the AI products' icons.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "live/ai/strip/ThinkingStripRender.h"
#include "sharing/SnapshotRenderers.h"

namespace kd {

class ProductOriginals;
namespace platform {
struct System;
}

// What the renderers draw with; everything must outlive the renderers made from it.
struct ShareRendererParts {
  const Renderers& renderers;
  const platform::System& system;
  const UserDefaults& defaults;
  const ProductOriginals& originals;
  StripWater stripWater;
};

sharing::SnapshotRenderers shareRenderers(const ShareRendererParts& parts);

}  // namespace kd
