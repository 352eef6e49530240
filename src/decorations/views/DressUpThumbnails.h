// The pictures of the decorations inspector's tiles: the icon being edited wearing one
// decoration each. The base they share is found on the main thread through the sources
// the composition hands in (live icons show the frame they would show now, finished with
// the app's own finish); the nine layouts and the still pictures are made off it.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "decorations/DressUp.h"
#include "decorations/views/Accessory.h"
#include "decorations/views/AccessorySample.h"
#include "live/ai/product/Product.h"
#include "records/LocalApp.h"

#include <QImage>

#include <functional>
#include <map>
#include <optional>

namespace kd {

// What the pictures depend on besides the decorations; they are remade when it changes.
struct SampleKey {
  LocalApp app;
  std::optional<double> used;
  std::optional<WeeklyCountdown> countdown;

  bool operator==(const SampleKey&) const = default;
};

// Where the pictures' base comes from; each is called on the main thread, and an unset
// source, like a null image, means it has nothing to give.
struct DressUpSampleSources {
  // The icon compositor's frame of the style's base for the product (null when the style
  // gives none) with the app's style, the usage and the countdown.
  std::function<QImage(const LocalApp&, Product, std::optional<double> used,
                       const std::optional<WeeklyCountdown>& countdown)>
      assistantFrame;
  // The Safari compass's still picture.
  std::function<QImage(const SafariCompass&)> compassStill;
  // The Messages bubbles at rest.
  std::function<QImage(const MessagesOptions&)> messagesFrame;
  // The first frame of the Mail "arrival" cycle in the options' theme.
  std::function<QImage(const MailOptions&)> mailFrame;
  // A fresh live finish of the frame for the app (editor mode, at least 256 pixels).
  std::function<QImage(const QImage& frame, const LocalApp& app)> liveFinish;
  // The app's shader snapshot or edited base, the artwork decorations are drawn on.
  std::function<QImage(const LocalApp&)> artworkBeforeDressUp;
  // The app's edited base artwork (`LocalApp.base`), the silhouette the decorations follow.
  std::function<QImage(const LocalApp&)> base;
};

// The base every picture shares, found on the main thread.
struct SampleBase {
  QImage image;  // null: no picture can be made
  double canvasScale = 1;
  QImage liveBase;  // the live frame, when the app shows one
  QImage appBase;   // the app's edited base
};

// The live frame the app would show now, or null: the AI product's frame when the app is
// an AI profile, else the Safari compass, the Messages bubbles or the Mail envelope.
QImage liveBase(const SampleKey& key, std::optional<Product> assistant, const DressUpSampleSources& sources);

// The shared base: the finished live frame at canvas scale 1, else the app's artwork
// before decorations at its shader's canvas scale.
SampleBase sampleBase(const SampleKey& key, std::optional<Product> assistant, const DressUpSampleSources& sources);

struct DressUpPictures {
  std::map<Accessory, AccessorySample> samples;
  std::map<Accessory, QImage> thumbnails;
};

// The nine samples, each with only its decoration turned on and every other choice of
// `settings` kept, and the ten still pictures; empty maps without a base. Safe off the
// main thread.
DressUpPictures makePictures(const SampleBase& base, const DressUp& settings, const std::string& bundleID,
                             qreal devicePixelRatio);

}  // namespace kd
