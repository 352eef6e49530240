/*
 * Builds the app record of a live profile and supplies the product icon it carries as PNG bytes.
 * The icons are encoded together on the first lookup, and later lookups read the finished map.
 */
#include "live/ai/live/AssistantApp.h"

#include "live/ai/live/ProductInstallation.h"

#include <QBuffer>

namespace kd {

ProductOriginals ProductOriginals::installed(const platform::InstalledApps& apps,
                                             const platform::SystemPlaces& places) {
  return ProductOriginals([&apps, &places](Product product) { return productBase(product, apps, places); });
}

QByteArray ProductOriginals::operator[](Product product) const {
  // Concurrent first callers wait here until the map is full. Nothing writes to it afterwards, so
  // the lookup below needs no lock.
  std::call_once(made_, [this] {
    for (const auto& each : kProductCases) {
      const QImage icon = icon_ ? icon_(each.value) : QImage();
      QByteArray png;
      if (!icon.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A failed save may leave part of a file in the buffer; clearing it keeps "empty" the one
        // sign of no icon.
        if (!icon.save(&buffer, "PNG")) png.clear();
      }
      originals_[each.value] = png;
    }
  });
  const auto found = originals_.find(product);
  return found != originals_.end() ? found->second : QByteArray();
}

LocalApp assistantApp(const LiveProfile& profile, const platform::InstalledApps& apps,
                      const platform::SystemPlaces& places, const ProductOriginals& originals) {
  return LocalApp{.id = profile.id,
                  .url = profileApp(profile, apps, places),
                  .bundleID = profile.bundleIdentifier(),
                  .original = originals[profile.product],
                  .hadCustomIcon = false,
                  .style = profile.style};
}

}  // namespace kd
