/*
 * Builds a closure that shares ownership of one shader view, so the view lives as long as the
 * closure does.
 */
#include "shaders/views/LiveShaderFrames.h"

namespace kd {

ShaderFrames liveShaderFrames(std::shared_ptr<IconShaderScene> scene, const ShaderViewServices& services, int side,
                              double canvasScale) {
  if (!scene) return {};
  auto view = std::make_shared<IconShaderView>(std::move(scene), services);
  view->prepareLiveOutput(side, canvasScale);
  // A view without an output mode also gives the empty result.
  if (!view->outputMode()) return {};
  return [view](const ShaderFrameInput& frame) {
    // A side of 0 keeps the last size.
    if (frame.side > 0) view->resizeOutput(frame.side);
    if (frame.settings) view->replaceSettings(*frame.settings);
    view->refreshLive(frame.input, frame.interacting, frame.editor, frame.pointerFrame);
    return view->image();
  };
}

}  // namespace kd
