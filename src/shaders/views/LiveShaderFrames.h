// The live finish's shader pass: an output-mode shader view over a scene, ticked with
// every frame the finish draws.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "shaders/views/IconShaderView.h"

#include <memory>

namespace kd {

// The running shader of `scene` at `side` pixels on a canvas `canvasScale` times the icon:
// each call hands the view a frame's input and returns the picture on show. Empty without
// a scene.
ShaderFrames liveShaderFrames(std::shared_ptr<IconShaderScene> scene, const ShaderViewServices& services, int side,
                              double canvasScale);

}  // namespace kd
