/*
 * Builds the table of functions that draws share card snapshots away from the main thread. Each
 * entry adapts one of the program's renderers to the plain input structs of the sharing code, and
 * several share one set of off-thread renderers through a shared pointer. Entries that need state
 * between frames return a second function which holds it, so a snapshot gets its finish, shader
 * scene or decorations once and then calls that function for each frame.
 */
#include "app/ShareRenderers.h"

#include "app/FinishRenderers.h"
#include "artwork/compositor/Compositor.h"
#include "decorations/render/DressUpArtwork.h"
#include "finish/LiveFinish.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/browsers/records/SafariNeedleMotion.h"
#include "live/browsers/render/SafariCompassView.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/messages/tiles/BubblePicture.h"
#include "platform/desktop/System.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderEngine.h"

#include <QPainter>

#include <memory>

namespace kd {

namespace {

// Gives the name by which the mail artwork is asked for a cycle's pictures. The views point at
// literals, so they stay valid. The switch has no default, which lets a compiler warn of an
// unhandled cycle; the last return serves values outside the enum.
std::string_view cycleName(sharing::MailCycle cycle) {
  switch (cycle) {
    case sharing::MailCycle::idle:
      return "idle";
    case sharing::MailCycle::compose:
      return "compose";
    case sharing::MailCycle::writing:
      return "writing";
    case sharing::MailCycle::arrival:
      return "arrival";
    case sharing::MailCycle::glint:
      return "glint";
    case sharing::MailCycle::fetch:
      return "fetch";
  }
  return "idle";
}

}  // namespace

sharing::SnapshotRenderers shareRenderers(const ShareRendererParts& parts) {
  // The card's snapshots are made on a thread of their own: they draw with scenes of their
  // own, never with the main thread's scene cache or shader views. Every function below
  // keeps these renderers.
  auto own = std::make_shared<const Renderers>(offMainThreadRenderers(parts.renderers));
  sharing::SnapshotRenderers r;
  // A bare pointer: it is valid only while a function that captured `own` is alive. The motion
  // preferences and defaults are held by address as well and must outlive the table.
  r.renderers = own.get();
  r.motion = &parts.system.desktop.motion;
  r.defaults = &parts.defaults;
  r.artwork = [own](const sharing::StillInput& input) {
    return artwork(input.base, input.style, input.used,
                   {.glowPhase = input.glowPhase,
                    .motionLight = input.motionLight,
                    .waterTime = input.waterTime,
                    .waterTilt = input.waterTilt,
                    .countdown = input.countdown,
                    .rasterSide = input.side,
                    .renderers = own.get()});
  };
  r.finishedIcon = [own](const LocalApp& app) { return LocalAppArtwork(app, *own).icon(); };
  // One per snapshot, as it keeps the shader and decorations of the frames it finished. No
  // pointer is over a card.
  r.liveFinish = [own]() -> sharing::LiveFrameFinish {
    // Shared, so that copies of the returned function go on with the same finish, while another
    // call of `liveFinish` starts a fresh one.
    auto finish = std::make_shared<LiveFinish>(*own);
    return [finish](const QImage& raw, const LocalApp& app, const QRectF& area) {
      // The fraction of the width is dropped: an area 127.9 wide passes 127.
      return finish->render(raw, &app, area, false, true, static_cast<int>(area.width()));
    };
  };
  r.messagesFrame = [own](const sharing::BubbleFrameInput& input) {
    BubblePicture picture(*own);
    picture.style = input.options.artwork();
    picture.typing = input.typingDots;
    picture.phase = input.phase;
    picture.arrivalFrame = input.arrivalFrame;
    picture.nativeLift = input.nativeLift;
    picture.editor = true;
    QImage image(input.side, input.side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF bounds(0, 0, input.side, input.side);
    picture.draw(painter, bounds, bounds, QRectF());
    return image;
  };
  r.mailFrame = [](const sharing::MailFrameInput& input) {
    const std::optional<MailFrame> frame =
        MailArtwork::shared().image(cycleName(input.cycle), input.frame, input.theme, input.writing);
    // A missing frame, or one without its idle picture, gives a null image; the idle picture also
    // sets the size of the result.
    if (!frame || frame->idle.isNull()) return QImage();
    QImage image(frame->idle.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    frame->draw(painter, QRectF(image.rect()));
    return image;
  };
  r.mailHighlight = [](const QImage& image, double amount) { return MailArtwork::shared().highlight(image, amount); };
  r.compassFrame = [own](const sharing::CompassFrameInput& input) {
    // A new view for each frame, so nothing carries over from the last one. It asks for reduced
    // motion through a function, here one that repeats the input's fixed value.
    safari::SafariCompassView view(
        {.reduceMotion = [reduce = input.reduceMotion] { return reduce; }, .waterFrame = own->waterFrame});
    SafariNeedleMotion motion;
    // The needle's past is replayed, as the motion is new too. Loading begins at time 0 and, if it
    // has stopped, ends at that time: with a stop at 2 and a time of 2.5, the view draws the
    // needle 0.5 after the stop. The start has to come before the stop.
    motion.setLoading(input.loading, 0);
    if (input.loadingStopped) motion.setLoading(false, *input.loadingStopped);
    view.refresh(input.compass, input.loading, input.progress, input.time, &motion);
    return view.frameImage();
  };
  r.shaderScene = [](const LocalApp& app, const IconShader& shader, const QImage& still) -> sharing::ShaderScene {
    const std::shared_ptr<IconShaderScene> scene = IconShaderScene::make(
        ShaderEngine::shared(), {app, still, shader, LocalAppArtwork(app).appearanceOriginal()}, 0, 1024, 1024);
    // No scene means no function, so the caller has to test the result before calling it.
    if (!scene) return nullptr;
    return [scene](const QImage& input, int side, double time, QPointF pointer) {
      // A null input keeps the picture the scene already has: the still at first, later the last
      // input given.
      if (!input.isNull()) scene->replaceInput(input);
      return scene->snapshot(side, static_cast<float>(time), pointer);
    };
  };
  r.decorations = [](const LocalApp& app, const DressUp& decorations,
                     const QImage& still) -> sharing::DecorationDrawing {
    // Made once here and shared by the copies of the drawing function, so each frame only draws.
    auto artwork = std::make_shared<const DressUpArtwork>(decorations, app.bundleID, still);
    return [artwork](QPainter& painter, const QRectF& rect, const sharing::DecorationMoment& moment) {
      // Decorations are drawn y up, as on every other surface: the rectangle turned over
      // onto itself.
      painter.save();
      // Together the two steps send y to top + bottom - y. For a rectangle from 10 to 110 the
      // shift is 120, so 10 becomes 110, 110 becomes 10 and the middle, 60, stays. In the other
      // order the shift would be flipped too and the drawing would land outside.
      painter.translate(0, rect.top() + rect.bottom());
      painter.scale(1, -1);
      artwork->draw(painter, rect,
                    {.time = moment.time,
                     .gaze = moment.gaze,
                     .snowPhase = moment.snowPhase,
                     .confettiElapsed = moment.confettiElapsed,
                     .beacon = moment.beacon});
      // Gives the caller's painter its own transform back, since the same painter may go on to
      // draw more.
      painter.restore();
    };
  };
  r.thinkingStrip = [water = parts.stripWater](const sharing::ThinkingStripInput& input) {
    std::vector<QImage> cells;
    const std::optional<ThinkingStrip> strip =
        renderThinkingStrip(input.base, input.style, input.used, true, input.product, 0, input.countdown,
                            ThinkingStrip::Surface::editor, water);
    // Without a strip the list stays empty; otherwise it holds the cells in frame order, cell k at
    // index k.
    if (strip) {
      for (int k = 0; k < strip->frameCount; ++k) cells.push_back(strip->nativeFrame(k));
    }
    return cells;
  };
  r.finderBackground = [](const LocalApp& app) { return LocalAppArtwork(app).finderBackground(); };
  // The lambdas below copy this address rather than capture `parts`, a reference parameter of a
  // call that will be over when they run. The system and the originals must outlive the table.
  const platform::System* system = &parts.system;
  r.productIcon = [system](Product product) { return productBase(product, system->installedApps, system->places); };
  const ProductOriginals* originals = &parts.originals;
  r.assistantApp = [system, originals](const LiveProfile& profile) -> std::optional<LocalApp> {
    return assistantApp(profile, system->installedApps, system->places, *originals);
  };
  return r;
}

}  // namespace kd
