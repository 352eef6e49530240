#include "app/FinishRenderers.h"

#include "decorations/render/DressUpRenderers.h"
#include "finish/LiveFinish.h"
#include "finish/LocalAppArtwork.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/views/LiveShaderFrames.h"

namespace kd {

FinishRenderers::FinishRenderers(ShaderViewServices services)
    : services_(std::move(services)), scenes_([this](const LocalApp& app) {
        const LocalAppArtwork artwork(app);
        const std::shared_ptr<IconShaderScene> scene = IconShaderScene::make(
            ShaderEngine::shared(), {app, artwork.composedIcon(), {}, artwork.appearanceOriginal()},
            services_.clock.mediaTime());
        // Only the still is asked of these scenes; their pictures would stay for nothing.
        return scene ? scene->stillOnly() : nullptr;
      }) {}

void FinishRenderers::addTo(Renderers& renderers) {
  renderers.decorationStill = dressUpStill();
  renderers.shaderStill = [this](const LocalApp& app) {
    const std::shared_ptr<IconShaderScene> scene = scenes_.scene(app);
    return scene ? scene->still() : QImage();
  };
  renderers.shaderPass = [this](const LocalApp& app, const IconShader& shader, const QImage& base, int side,
                                double canvasScale) {
    const LocalAppArtwork artwork(app);
    auto scene = IconShaderScene::make(ShaderEngine::shared(), {app, base, shader, artwork.appearanceOriginal()},
                                       services_.clock.mediaTime(), side, side * 2);
    return liveShaderFrames(std::move(scene), services_, side, canvasScale);
  };
}

std::function<std::function<QImage(const QImage&)>()> galleryFinish(const Renderers& renderers,
                                                                    std::function<std::optional<LocalApp>()> app) {
  return [&renderers, app = std::move(app)] {
    auto finish = std::make_shared<LiveFinish>(renderers);
    return [finish, app](const QImage& frame) {
      const std::optional<LocalApp> shown = app();
      return finish->render(frame, shown ? &*shown : nullptr, QRectF(), std::nullopt, true, frame.width());
    };
  };
}

}  // namespace kd
