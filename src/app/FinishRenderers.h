// The finished icon's shader and decoration passes as the program draws them: one shader
// scene per app for its still, shaders running over live frames, and the decorations laid
// out at rest. Every surface that shows an app's icon takes these same passes, so the
// stage, the Dock, the sidebar, the export and the share card draw one picture.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "shaders/render/ShaderSceneCache.h"
#include "shaders/views/IconShaderView.h"

#include <functional>
#include <optional>

namespace kd {

class FinishRenderers {
 public:
  // `services` (and what it refers to) must outlive the object.
  explicit FinishRenderers(ShaderViewServices services);
  FinishRenderers(const FinishRenderers&) = delete;
  FinishRenderers& operator=(const FinishRenderers&) = delete;

  // Fills the shader still, the shader pass and the decoration still of `renderers`; this
  // object must outlive them. The shader still and pass are for the main thread only.
  void addTo(Renderers& renderers);

 private:
  ShaderViewServices services_;
  ShaderSceneCache scenes_;
};

// The same passes for pictures made away from the main thread (the share card's
// snapshots), which may use neither the scene cache nor shader views: each still and each
// running shader gets a scene of its own, drawn at once, and the running shader and
// decorations keep their pose at rest, since no clip time reaches them. The other
// renderers are `renderers`' own, which any thread may call.
Renderers offMainThreadRenderers(const Renderers& renderers);

// Makes one tile's live finish: the finish of the app `app` returns now (the edited
// profile's application), laid over a gallery's frames as the Dock tile lays it. Each
// tile needs its own, since a finish keeps the frame it last made. `renderers` must
// outlive the finishes.
std::function<std::function<QImage(const QImage&)>()> galleryFinish(const Renderers& renderers,
                                                                    std::function<std::optional<LocalApp>()> app);

}  // namespace kd
