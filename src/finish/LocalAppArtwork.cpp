/*
 * Builds the pictures of an app record in stages: starting artwork, base with the style's edits,
 * emblem, shader still, decorations. icon() asks for the last stage and each stage asks for the
 * one before it, so nothing has to be called in advance. When the shader or decoration renderer is
 * absent or returns a null image, the stage before it supplies the result. Finder faces take a
 * path of their own, because a renderer draws them at a given pose and size instead of starting
 * from PNG data. The one state kept here is the cache of Messages pictures, which is shared by the
 * whole process and guarded by a mutex.
 */
#include "finish/LocalAppArtwork.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/PngData.h"
#include "artwork/compositor/StyleArtwork.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <list>
#include <mutex>
#include <utility>

namespace kd {

namespace {

// The live icons draw at 512 pixels a side when they make starting artwork.
constexpr int kLiveSide = 512;

QByteArray pngOf(const QImage& image) { return image.isNull() ? QByteArray() : pngData(image); }

// The Messages artwork as PNG for the last few bubble styles asked for, shared by every
// record: records with the same look render it once.
class BubblesCache {
 public:
  static constexpr std::size_t kLimit = 8;

  QByteArray png(const MessagesOptions& options, const std::function<QImage(const MessagesOptions&)>& render) {
    // The key is the artwork part of the options alone, so records that differ in other options
    // share an entry.
    const BubbleStyle style = options.artwork();
    {
      const std::lock_guard lock(mutex_);
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == style) {
          // Moves the hit to the front by relinking its node, so the iterator stays valid for the
          // return.
          entries_.splice(entries_.begin(), entries_, it);
          return it->second;
        }
      }
    }
    // The lock is not held while rendering, so other looks can be served meanwhile.
    QByteArray png = pngOf(render(options));
    // A failed render is not stored and is tried again at the next request.
    if (png.isEmpty()) return png;
    const std::lock_guard lock(mutex_);
    entries_.emplace_front(style, png);
    if (entries_.size() > kLimit) entries_.pop_back();
    return png;
  }

 private:
  std::mutex mutex_;
  std::list<std::pair<BubbleStyle, QByteArray>> entries_;  // the most recent first
};

BubblesCache& bubbles() {
  static BubblesCache cache;
  return cache;
}

}  // namespace

// The first live icon that yields data wins. A missing renderer or an empty result falls through
// to the next check and in the end to the record's own original.
QByteArray LocalAppArtwork::appearanceOriginal() const {
  const LiveArtwork& live = renderers_.live;
  if (app_.messages && !app_.messages->artwork().native() && live.messagesAtRest) {
    if (QByteArray png = bubbles().png(*app_.messages, live.messagesAtRest); !png.isEmpty()) return png;
  }
  if (app_.safariCompass && live.compassStill) {
    if (QByteArray png = pngOf(live.compassStill(*app_.safariCompass)); !png.isEmpty()) return png;
  }
  if (app_.mailActivity && app_.mailActivity->envelope() != MailTheme::classic && live.mailIdleSource) {
    if (QByteArray idle = live.mailIdleSource(app_.mailActivity->envelope()); !idle.isEmpty()) return idle;
  }
  return app_.original;
}

QImage LocalAppArtwork::base() const {
  if (!app_.finderFace || !renderers_.live.finderStill) {
    // The kd:: is needed because the member base() hides the free function.
    return kd::base(app_.style, std::nullopt, appearanceOriginal());
  }
  return finderBase(*app_.finderFace, {}, kLiveSide, finderBackground());
}

QImage LocalAppArtwork::finderBase(const FinderFace& face, const FinderPose& pose, int side,
                                   const QImage& background) const {
  if (!renderers_.live.finderStill) return {};
  QImage frame = renderers_.live.finderStill(face, pose, side, background);
  const ArtworkTreatment treatment = app_.style.currentTreatment();
  // The tint comes first, so the treatment works on the tinted frame.
  if (treatment.mode == ArtworkColorMode::tint) frame = tintedBase(app_.style, frame, std::nullopt);
  if (treatment.needsRendering()) frame = TreatmentRenderer::render(frame, treatment, side);
  return frame;
}

QImage LocalAppArtwork::finderFrame(const FinderFace& face, const FinderPose& pose, int side,
                                    const QImage& background) const {
  QImage frame = finderBase(face, pose, side, background);
  if (frame.isNull() || !app_.style.emblem) return frame;
  return artwork(frame, app_.style, std::nullopt, {.rasterSide = side});
}

QImage LocalAppArtwork::finderBackground() const {
  // The null image tells the Finder renderer that there is no custom artwork to draw over.
  if (app_.style.source() != ArtworkSource::custom) return {};
  return sourceImage(app_.style, std::nullopt, std::nullopt);
}

QImage LocalAppArtwork::composedIcon() const {
  QImage edited = base();
  if (edited.isNull() || !app_.style.emblem) return edited;
  return artwork(edited, app_.style, std::nullopt, {.rasterSide = 1024});
}

QImage LocalAppArtwork::artworkBeforeDressUp() const {
  if (app_.activeShader() && renderers_.shaderStill) {
    if (QImage still = renderers_.shaderStill(app_); !still.isNull()) return still;
  }
  return composedIcon();
}

QImage LocalAppArtwork::liveStill() const {
  // Edits have to go through the composed icon, so they rule out the renderer's picture. Unlike
  // appearanceOriginal(), this also asks the Messages renderer when the look is native.
  if (app_.hasEdits()) return {};
  const LiveArtwork& live = renderers_.live;
  if (app_.messages && live.messagesAtRest) return live.messagesAtRest(*app_.messages);
  if (app_.safariCompass && live.compassStill) return live.compassStill(*app_.safariCompass);
  return {};
}

QImage LocalAppArtwork::icon() const {
  if (QImage still = liveStill(); !still.isNull()) return still;
  QImage shaded = artworkBeforeDressUp();
  const std::optional<DressUp> decorations = app_.activeDressUp();
  if (shaded.isNull() || !decorations || !renderers_.decorationStill) return shaded;
  // A shader that overflows the icon enlarges its canvas; the decorations are laid out on
  // the icon itself.
  const double canvasScale = app_.activeShader() ? app_.activeShader()->canvasScale() : 1;
  QImage layoutBase = shaded;
  // At a scale of 1.46 the icon spans only about 68% of the shaded canvas, so a layout measured on
  // that canvas would miss the icon's edges. If there is no composed icon, the shaded picture
  // serves for the layout too.
  if (canvasScale > 1) {
    if (QImage composed = composedIcon(); !composed.isNull()) layoutBase = composed;
  }
  const QImage decorated = renderers_.decorationStill(app_, *decorations, shaded, layoutBase, canvasScale);
  return decorated.isNull() ? shaded : decorated;
}

}  // namespace kd
