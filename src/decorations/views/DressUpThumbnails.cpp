/*
 * Finds one base picture for an icon and renders it once for each decoration. sampleBase() asks
 * liveBase() for a live frame, has it finished, and otherwise falls back to the artwork. Its
 * result is all makePictures() needs of the sources, which it never calls itself.
 */
#include "decorations/views/DressUpThumbnails.h"

#include <memory>

namespace kd {
namespace {

// Turns an unset source into a null image, so that callers have one case to test.
template <class F, class... Args>
QImage thumbnailFrom(const F& source, const Args&... args) {
  return source ? source(args...) : QImage();
}

}  // namespace

QImage liveBase(const SampleKey& key, std::optional<Product> assistant, const DressUpSampleSources& sources) {
  const LocalApp& app = key.app;
  if (assistant) {
    // A null frame does not end the search: the app's own live kinds are tried next.
    if (QImage frame = thumbnailFrom(sources.assistantFrame, app, *assistant, key.used, key.countdown); !frame.isNull())
      return frame;
  }
  // The first kind that is set decides, even when its source gives nothing.
  if (app.safariCompass) return thumbnailFrom(sources.compassStill, *app.safariCompass);
  if (app.messages) return thumbnailFrom(sources.messagesFrame, *app.messages);
  if (app.mailActivity) return thumbnailFrom(sources.mailFrame, *app.mailActivity);
  return {};
}

SampleBase sampleBase(const SampleKey& key, std::optional<Product> assistant, const DressUpSampleSources& sources) {
  LocalApp bare = key.app;
  // Otherwise the base would already wear the decorations that makePictures() adds.
  bare.style.dressUp.reset();
  SampleBase base;
  base.liveBase = liveBase(key, assistant, sources);
  base.appBase = thumbnailFrom(sources.base, bare);
  if (!base.liveBase.isNull()) base.image = thumbnailFrom(sources.liveFinish, base.liveBase, bare);
  // Also reached when there was a live frame but its finish gave nothing.
  if (base.image.isNull()) {
    base.image = thumbnailFrom(sources.artworkBeforeDressUp, bare);
    base.canvasScale = bare.activeShader() ? bare.activeShader()->canvasScale() : 1;
  }
  return base;
}

DressUpPictures makePictures(const SampleBase& base, const DressUp& settings, const std::string& bundleID,
                             qreal devicePixelRatio) {
  DressUpPictures pictures;
  if (base.image.isNull()) return pictures;
  pictures.thumbnails[Accessory::none] = baseThumbnail(base.image, base.canvasScale, devicePixelRatio);
  // The layout follows the live frame as it was before its finish, although the finished picture
  // is the one handed to the sample.
  const QImage& layoutBase = !base.liveBase.isNull()  ? base.liveBase
                             : !base.appBase.isNull() ? base.appBase
                                                      : base.image;
  for (const EnumCase<Accessory>& c : kAccessoryCases) {
    if (c.value == Accessory::none) continue;
    // Turning on `none` clears the user's decorations in the copy, then the one wanted is added;
    // palette, counts and styles stay.
    DressUp only = settings;
    set(Accessory::none, true, only);
    set(c.value, true, only);
    AccessorySample sample{base.image, std::make_shared<const DressUpArtwork>(only, bundleID, layoutBase, base.appBase),
                           base.canvasScale};
    // Has to come before the sample is moved into the map.
    pictures.thumbnails[c.value] = sample.frame(std::nullopt, devicePixelRatio);
    pictures.samples.emplace(c.value, std::move(sample));
  }
  return pictures;
}

}  // namespace kd
