#include "finish/LiveFinish.h"

#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/ImageMemos.h"
#include "artwork/compositor/StyleArtwork.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <algorithm>

namespace kd {

LiveFinish::LiveFinish(IdleArtwork idle) : idle_(std::move(idle)) {}

QImage LiveFinish::normalized(const QImage& image) const {
  return image.isNull() ? QImage() : scaledToSquare(image, resolution_);
}

QImage LiveFinish::idleImage(const LocalApp& app) const {
  if (app.safariCompass) return idle_.compassStill ? idle_.compassStill(*app.safariCompass) : QImage();
  if (app.messages && idle_.messagesAtRest) return idle_.messagesAtRest(*app.messages);
  return {};
}

QImage LiveFinish::render(const QImage& image, const LocalApp* app, const QRectF& area, std::optional<bool> selected,
                          bool editor, int minimumSide) {
  if (image.isNull() || !app || !app->hasLiveFinish()) {
    configuration_.reset();
    return image;
  }
  const int side = std::max(editor && area.width() > 128 ? 512 : 256, minimumSide);
  if (configuration_ != *app || resolution_ != side) {
    resolution_ = side;
    previousRaw_ = adjusted_ = custom_ = neutral_ = QImage();
    if (!app->mailActivity && app->hasSpecializedArtwork() && app->style.source() == ArtworkSource::custom) {
      custom_ = normalized(sourceImage(app->style, std::nullopt, app->original));
      neutral_ = normalized(idleImage(*app));
    }
    configuration_ = *app;
  }

  QImage base = image;
  if (app->hasSpecializedArtwork() && app->hasArtworkEdits()) {
    if (previousRaw_.isNull() || previousRaw_.cacheKey() != image.cacheKey() || adjusted_.isNull()) {
      adjusted_ = adjustedBase(image, *app);
      previousRaw_ = image;
    }
    base = adjusted_;
  }
  // The shader and the decorations are drawn over the base by their own renderers, which
  // this program does not have yet; until then the base is the finished frame.
  Q_UNUSED(selected);
  return base;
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
    base = activityDifference(normalized(image), neutral_, custom_);
  }
  const ArtworkTreatment treatment = style.currentTreatment();
  if (treatment.mode == ArtworkColorMode::tint) base = tintedBase(style, base, std::nullopt);
  if (treatment.needsRendering()) base = TreatmentRenderer::render(base, treatment, resolution_);
  if (style.emblem) base = artwork(base, style, std::nullopt, {.rasterSide = resolution_});
  return base;
}

}  // namespace kd
