/*
 * Supplies the shader and decoration passes that the compositor calls through `Renderers`. On the
 * main thread, stills come from a per-app scene cache and running shaders are handed to live
 * frames timed by the services' clock. The off-thread variant copies a set of renderers and
 * replaces the passes tied to the cache or the clock with ones that own their scenes and draw at a
 * fixed time. A gallery tile gets a finish of its own over whichever set it is given.
 */
#include "app/FinishRenderers.h"

#include "decorations/render/DressUpRenderers.h"
#include "finish/LiveFinish.h"
#include "finish/LocalAppArtwork.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/views/LiveShaderFrames.h"

namespace kd {
namespace {

// The scene of the app's still; only the still is asked of it, so its pictures would stay
// for nothing.
std::shared_ptr<IconShaderScene> finishStillScene(const LocalApp& app, double epoch) {
  const LocalAppArtwork artwork(app);
  // The scene may fail to be made; callers then get a null pointer and turn it into a null image.
  const std::shared_ptr<IconShaderScene> scene = IconShaderScene::make(
      ShaderEngine::shared(), {app, artwork.composedIcon(), {}, artwork.appearanceOriginal()}, epoch);
  return scene ? scene->stillOnly() : nullptr;
}

}  // namespace

// The scene factory captures `this`, as the passes set in `addTo` do. That is why the class cannot
// be copied: a copy's cache would still call the first object.
FinishRenderers::FinishRenderers(ShaderViewServices services)
    : services_(std::move(services)),
      scenes_([this](const LocalApp& app) { return finishStillScene(app, services_.clock.mediaTime()); }) {}

void FinishRenderers::addTo(Renderers& renderers) {
  renderers.decorationStill = dressUpStill();
  renderers.shaderStill = [this](const LocalApp& app) {
    const std::shared_ptr<IconShaderScene> scene = scenes_.scene(app);
    return scene ? scene->still() : QImage();
  };
  renderers.prepareShaderStills = [this](const std::vector<LocalApp>& apps) {
    scenes_.prepare(apps, ShaderEngine::shared());
  };
  renderers.shaderPass = [this](const LocalApp& app, const IconShader& shader, const QImage& base, int side,
                                double canvasScale) {
    const LocalAppArtwork artwork(app);
    // The input at the side asked for: a frame no larger reads no finer mip level, so a
    // larger input would only be kept. A surface that grows starts a new pass.
    auto scene = IconShaderScene::make(ShaderEngine::shared(), {app, base, shader, artwork.appearanceOriginal()},
                                       services_.clock.mediaTime(), side, side);
    return liveShaderFrames(std::move(scene), services_, side, canvasScale);
  };
}

Renderers offMainThreadRenderers(const Renderers& renderers) {
  // Working on a copy leaves the caller's renderers as they were; members not replaced below are
  // carried over.
  Renderers own = renderers;
  own.shaderStill = [](const LocalApp& app) {
    const std::shared_ptr<IconShaderScene> scene = finishStillScene(app, 0);
    return scene ? scene->still() : QImage();
  };
  own.shaderPass = [](const LocalApp& app, const IconShader& shader, const QImage& base, int side,
                      double canvasScale) -> ShaderFrames {
    std::shared_ptr<IconShaderScene> scene = IconShaderScene::make(
        ShaderEngine::shared(), {app, base, shader, LocalAppArtwork(app).appearanceOriginal()}, 0, side, side);
    if (!scene) return {};
    // Held by shared pointer so that copies of the returned function reuse one last picture.
    auto shown = std::make_shared<QImage>();
    return [scene, shown, side, canvasScale](const ShaderFrameInput& frame) {
      // A frame that names no side falls back to the pass's own: with `side` 256, a frame side of
      // 0 draws at 256.
      const int drawn = frame.side > 0 ? frame.side : side;
      if (!frame.input.isNull()) scene->replaceInput(frame.input);
      // Without new input, a picture of the same size is reused. After a 256 draw, a request for
      // 128 draws again. The first call finds an empty image of width 0, so it draws.
      if (frame.input.isNull() && shown->width() == drawn) return *shown;
      // A failed draw stores a null image, whose width of 0 makes the next call try again.
      QImage image(drawn, drawn, QImage::Format_ARGB32_Premultiplied);
      *shown = scene->draw(image, scene->stillTime(), {}, kNoWake, {}, canvasScale) ? image : QImage();
      return *shown;
    };
  };
  own.decorationOverlay = dressUpOverlay({.reduceMotion = [] { return true; }});
  return own;
}

std::function<std::function<QImage(const QImage&)>()> galleryFinish(const Renderers& renderers,
                                                                    std::function<std::optional<LocalApp>()> app) {
  return [&renderers, app = std::move(app)] {
    auto finish = std::make_shared<LiveFinish>(renderers);
    return [finish, app](const QImage& frame) {
      // The app is asked for at each frame, so a change of the edited profile shows on the next
      // one.
      const std::optional<LocalApp> shown = app();
      return finish->render(frame, shown ? &*shown : nullptr, QRectF(), std::nullopt, true, frame.width());
    };
  };
}

}  // namespace kd
