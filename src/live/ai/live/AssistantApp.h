// The app record that stands for an AI live profile, so that the AI tiles, the editor's
// preview of a profile and the share card run the profile's style through the same
// compositor as an installed application; and the product icons those records carry.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"
#include "records/LocalApp.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <map>
#include <mutex>

namespace kd {

// Each product's own icon as PNG, read for every product on first use and then kept:
// an AI application installed later shows its icon from the next start on.
class ProductOriginals {
 public:
  using Icon = std::function<QImage(Product)>;

  explicit ProductOriginals(Icon icon) : icon_(std::move(icon)) {}
  // The icons of the installed products (productBase); `apps` and `places` must outlive
  // this object.
  static ProductOriginals installed(const platform::InstalledApps& apps, const platform::SystemPlaces& places);

  // The product's icon as PNG; empty when it has none or it cannot be encoded. Safe to
  // call from any thread.
  QByteArray operator[](Product product) const;

 private:
  Icon icon_;
  mutable std::once_flag made_;
  mutable std::map<Product, QByteArray> originals_;
};

// The record for `profile`: the profile's id, application (profileApp) and bundle
// identifier, the product's original, no custom Finder icon, the profile's style as
// its only style and no other option.
LocalApp assistantApp(const LiveProfile& profile, const platform::InstalledApps& apps,
                      const platform::SystemPlaces& places, const ProductOriginals& originals);

}  // namespace kd
