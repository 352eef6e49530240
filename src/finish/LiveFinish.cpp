/*
 * Turns a live frame into the finished picture in stages: the adjusted base, the shader, then the
 * decorations. render() compares the record and size with the last ones; a change drops the cached
 * images and, once the new base is made, start() sets up both passes again. Between changes, image
 * cache keys decide what can be reused.
 */
#include "finish/LiveFinish.h"

#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/ImageMemos.h"
#include "artwork/compositor/StyleArtwork.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <QCursor>

#include <algorithm>

namespace kd {

LiveFinish::LiveFinish(Renderers renderers) : renderers_(std::move(renderers)) {}

QImage LiveFinish::normalized(const QImage& image) const {
  return image.isNull() ? QImage() : scaledToSquare(image, resolution_);
}

QImage LiveFinish::idleImage(const LocalApp& app) const {
  const LiveArtwork& live = renderers_.live;
  if (app.safariCompass) return live.compassStill ? live.compassStill(*app.safariCompass) : QImage();
  if (app.messages && live.messagesAtRest) return live.messagesAtRest(*app.messages);
  return {};
}

QImage LiveFinish::render(const QImage& image, const LocalApp* app, const QRectF& area, std::optional<bool> selected,
                          bool editor, int minimumSide) {
  if (image.isNull() || !app || !app->hasLiveFinish()) {
    // Forgetting the record makes it count as changed when it returns, which restarts its passes.
    if (configuration_) {
      configuration_.reset();
      shader_ = {};
      decorations_ = {};
      previousInput_ = QImage();
    }
    return image;
  }
  // An editor area 200 wide gives 512 and any other caller 256; a minimumSide of 600 raises either
  // to 600.
  const int side = std::max(editor && area.width() > 128 ? 512 : 256, minimumSide);
  const bool changed = configuration_ != *app || resolution_ != side;
  if (changed) {
    resolution_ = side;
    previousRaw_ = adjusted_ = custom_ = neutral_ = QImage();
    // Mail is left out because adjustedBase() swaps its whole frame for the custom artwork and
    // needs no difference.
    if (!app->mailActivity && app->hasSpecializedArtwork() && app->style.source() == ArtworkSource::custom) {
      custom_ = normalized(sourceImage(app->style, std::nullopt, app->original));
      neutral_ = normalized(idleImage(*app));
    }
    configuration_ = *app;
  }

  QImage base = image;
  if (app->hasSpecializedArtwork() && app->hasArtworkEdits()) {
    // An equal cache key means the same image contents, so the adjustment is not repeated.
    if (previousRaw_.isNull() || previousRaw_.cacheKey() != image.cacheKey() || adjusted_.isNull()) {
      adjusted_ = adjustedBase(image, *app);
      previousRaw_ = image;
    }
    base = adjusted_;
  }
  // Must come after the adjustment, because the passes start over the adjusted base.
  if (changed) start(*app, base);

  QImage shaded = base;
  if (shader_) {
    // With the selection unknown, the pointer being inside the area decides.
    const bool interacting = selected.value_or(area.contains(QCursor::pos()));
    // start() clears previousInput_, so the first frame after a change is handed over.
    const bool newInput = previousInput_.isNull() || previousInput_.cacheKey() != base.cacheKey();
    const QImage output = shader_(
        {.input = newInput ? base : QImage(), .interacting = interacting, .editor = editor, .pointerFrame = area});
    previousInput_ = base;
    if (!output.isNull()) shaded = output;
  }
  if (!decorations_) return shaded;
  // Far outside every screen, so that no pointer is ever over a frame that shows nowhere.
  const QRectF screenFrame = area.isEmpty() ? QRectF(-100000, -100000, 256, 256) : area;
  const QImage decorated = decorations_({.shaded = shaded, .screenFrame = screenFrame, .switcherSelected = selected});
  return decorated.isNull() ? shaded : decorated;
}

void LiveFinish::start(const LocalApp& app, const QImage& base) {
  previousInput_ = QImage();
  const std::optional<IconShader>& shader = app.activeShader();
  shader_ =
      shader && renderers_.shaderPass ? renderers_.shaderPass(app, *shader, base, resolution_, 1) : ShaderFrames();
  const std::optional<DressUp> decorations = app.activeDressUp();
  decorations_ = decorations && renderers_.decorationOverlay
                     ? renderers_.decorationOverlay(app, *decorations, base, resolution_)
                     : DecorationFrames();
}

QImage LiveFinish::adjustedBase(const QImage& image, const LocalApp& app) const {
  const Style& style = app.style;
  QImage base = image;
  const QImage customSource = app.mailActivity && style.source() == ArtworkSource::custom
                                  ? sourceImage(style, std::nullopt, app.original)
                                  : QImage();
  if (!customSource.isNull()) {
    // The custom artwork takes the place of the live Mail frame.
    base = customSource;
  } else if (!custom_.isNull() && !neutral_.isNull()) {
    // Needs both pictures; without either, the live frame stays the base.
    base = activityDifference(normalized(image), neutral_, custom_);
  }
  const ArtworkTreatment treatment = style.currentTreatment();
  // The emblem comes last, so the tint and treatment do not recolour it.
  if (treatment.mode == ArtworkColorMode::tint) base = tintedBase(style, base, std::nullopt);
  if (treatment.needsRendering()) base = TreatmentRenderer::render(base, treatment, resolution_);
  if (style.emblem) base = artwork(base, style, std::nullopt, {.rasterSide = resolution_});
  return base;
}

}  // namespace kd
