/*
 * Fills the stage's renderer slots with closures that draw the Mail, Messages, water and shader
 * previews. What must last from frame to frame, such as a finish, a scene or a slope, sits in
 * shared pointers that the closures capture, so it lives as long as the slots keep them. The water
 * and shader closures compare each request with what they hold and rebuild only when it no longer
 * fits. The function that addStageFinish() returns shares the shader's state and can clear it from
 * outside.
 */
#include "app/StagePreviews.h"

#include "dock/tiles/TileArtworkView.h"
#include "editor/StageRules.h"
#include "finish/LiveFinish.h"
#include "finish/LocalAppArtwork.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/views/MailPreview.h"
#include "live/messages/views/MessagesActivity.h"
#include "live/messages/views/MessagesSample.h"
#include "water/WaterFillRamp.h"
#include "water/WaterPreviewScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kd {

void addLiveAppPreviews(PreviewRenderers& stage, const Renderers& renderers, MessagesActivity& messages) {
  auto mailFinish = std::make_shared<LiveFinish>(renderers);
  stage.mailEnvelope = [mailFinish](const LocalApp& app, const QImage& idle, const std::string& mode, double elapsed,
                                    bool reduceMotion) {
    // The requested mode is resolved against the app first, here and in mailMoving, so the picture
    // and the answer about motion rest on the same mode.
    const QString shown = effectiveMailMode(app, QString::fromStdString(mode));
    const MailOptions options = app.mailActivity.value_or(MailOptions{});
    const MailPreviewFrame frame = mailPreviewFrame(shown, options, elapsed, reduceMotion);
    const QImage picture = mailPreviewPicture(frame, options, idle, kPreviewRasterSide, MailArtwork::shared());
    // A null app tells the finish that there is none to lay over the picture.
    return mailFinish->render(picture, app.hasLiveFinish() ? &app : nullptr, QRectF(), std::nullopt, true,
                              kPreviewRasterSide);
  };
  stage.mailMoving = [](const LocalApp& app, const std::string& mode) {
    return effectiveMailMode(app, QString::fromStdString(mode)) != QLatin1String("idle") || app.hasLiveFinish();
  };
  auto bubble = std::make_shared<BubblePicture>(renderers);
  stage.messagesBubble = [bubble, &messages](const LocalApp& app) {
    if (!app.messages) return QImage();
    // The bubble is brought up to date on each call before it is drawn, since one picture object
    // serves whichever app is selected.
    refreshEditorBubble(*bubble, messages, *app.messages, app);
    return bubble->image(QSizeF(kPreviewRasterSide, kPreviewRasterSide), 1, QRectF());
  };
  stage.messagesMoving = [&messages](const LocalApp& app) {
    return messages.showsDots() || messages.arrivalStart().has_value() || app.hasLiveFinish();
  };
}

void addWaterPreview(PreviewRenderers& stage, ProductIcon productIcon, std::function<double()> roll) {
  struct Water {
    std::optional<WaterPreviewKey> key;
    std::shared_ptr<WaterPreviewScene> scene;
    double slope = 0;
    double last = 0;
  };
  auto water = std::make_shared<Water>();
  stage.waterFill = [water, productIcon = std::move(productIcon), roll = std::move(roll)](
                        const WaterPreviewKey& key, const std::optional<PreviewAnimations::WaterRamp>& ramp,
                        double now) {
    // A scene is kept while its key stays equal. A failed make() is kept as well, so the same key
    // gives a null image without another try.
    if (water->key != key) {
      water->key = key;
      water->scene = WaterPreviewScene::make(base(key.style, key.product, std::nullopt, productIcon), key.style,
                                             key.used, key.countdown);
    }
    if (!water->scene) return QImage();
    WaterPreviewScene& scene = *water->scene;
    // The slope eases over the time since the previous frame, so it does not depend on the frame
    // rate. It outlives a change of scene, and eases towards 0 when the look ignores tilt or there
    // is no roll source.
    water->slope = easedSlope(water->slope, scene.followsTilt() && roll ? roll() : 0, now - water->last);
    water->last = now;
    const WaterFillRamp::Sample level =
        ramp ? WaterFillRamp{ramp->from, ramp->to, ramp->started}.sample(now, scene.fill())
             : WaterFillRamp::Sample{scene.fill(), 0};
    return scene.frame(level, water->slope, now, WaterPreviewScene::side);
  };
}

std::function<void()> addStageFinish(PreviewRenderers& stage, const Renderers& renderers,
                                     std::function<QPointF()> pointer) {
  // The selected app's finish as it runs, started again for another app or effect or a
  // stage that outgrows the side the finish's input was made at; a step of a slider hands
  // the running finish its new picture and settings instead.
  struct RunningFinish {
    std::optional<LocalApp> app;
    int side = 0;
    ShaderFrames frames;
  };
  auto running = std::make_shared<RunningFinish>();
  stage.shader = [&renderers, running, pointer = std::move(pointer)](const LocalApp& app, const QRectF& iconFrame,
                                                                     int iconPixels) {
    const auto still = [&] { return renderers.shaderStill ? renderers.shaderStill(app) : QImage(); };
    const std::optional<IconShader>& shader = app.activeShader();
    // With no moving shader to run, any running finish is dropped here, so its frames are not kept
    // behind a still.
    if (!shader || !shader->canAnimate() || !renderers.shaderPass || iconPixels <= 0) {
      *running = {};
      return still();
    }
    const double canvasScale = shader->canvasScale();
    // The finish draws on a canvas larger or smaller than the icon by the scale: 200 pixels at a
    // scale of 1.5 give a side of 300. The result is at least 1.
    const int side = std::max(1, static_cast<int>(std::lround(iconPixels * canvasScale)));
    ShaderFrameInput input{.interacting = pointer && iconFrame.contains(pointer()),
                           .editor = false,
                           .pointerFrame = iconFrame,
                           .side = side};
    const std::optional<IconShader> runningShader = running->app ? running->app->activeShader() : std::nullopt;
    // Only growth restarts the finish: sides of 200, 320 and 200 start it at 200 and 320, and the
    // last frame reuses the larger one.
    if (!runningShader || running->app->id != app.id || runningShader->effect != shader->effect ||
        side > running->side) {
      running->app = app;
      running->side = side;
      // Run as the Dock tile's panels run it: over the composed icon, on the shader's canvas.
      running->frames = startShader(renderers, app, LocalAppArtwork(app, renderers).composedIcon(), side, canvasScale)
                            .value_or(ShaderFrames());
    } else if (*running->app != app) {
      // Giving the old app the new shader leaves only the other differences. A step of strength
      // then compares equal and composes nothing, while a step of hue differs and needs a new
      // picture.
      LocalApp unshaded = *running->app;
      unshaded.style.iconShader = shader;
      // Only what lies under the finish is composed again.
      if (unshaded != app) input.input = LocalAppArtwork(app, renderers).composedIcon();
      if (*runningShader != *shader) input.settings = shader;
      running->app = app;
    }
    // A start that failed leaves empty frames beside a recorded app, so later calls show the still
    // until the app, the effect or a larger side starts it again.
    if (!running->frames) return still();
    const QImage frame = running->frames(input);
    return frame.isNull() ? still() : frame;
  };
  return [running] { *running = {}; };
}

}  // namespace kd
