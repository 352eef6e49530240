/*
 * Finds the bundle of an AI product and derives its name, icon and address from it. installedPath
 * is the base: displayName, productBase and profileApp call it on each use and keep nothing, so an
 * application installed or removed in between is noticed at the next call. A bundle counts only
 * when its identifier matches the product, whatever its file is called. When none is found, each
 * caller has its own substitute: a fixed name, a drawn placeholder or a conventional path.
 */
#include "live/ai/live/ProductInstallation.h"

#include "platform/KnownApplications.h"
#include "platform/desktop/ReadIconImage.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <vector>

namespace kd {
namespace {

// The order is the search order within one folder; chat may be installed under either name.
std::vector<std::string_view> applicationNames(Product product) {
  if (product == Product::chat) return {"Codex", "ChatGPT"};
  return {rawValue(product)};
}

bool holdsProduct(const platform::InstalledApps& apps, const std::string& path, Product product) {
  const auto app = apps.application(path);
  return app && platform::sameApplication(app->identifier, nativeIdentifier(product));
}

}  // namespace

std::optional<std::string> installedPath(Product product, const platform::InstalledApps& apps,
                                         const platform::SystemPlaces& places) {
  // Folders are the outer loop, so ChatGPT.app in /Applications is chosen before Codex.app in the
  // home folder.
  for (const std::string& root : {places.fixedPath("/Applications"), places.home + "/Applications"}) {
    for (const std::string_view name : applicationNames(product)) {
      const std::string candidate = root + "/" + std::string(name) + ".app";
      if (holdsProduct(apps, candidate, product)) return candidate;
    }
  }
  const auto found = apps.applicationPath(nativeIdentifier(product));
  // An answer inside another bundle or among the separate copies has the right identifier but is
  // not the product's main installation.
  if (!found || found->find("/Contents/") != std::string::npos ||
      found->find("/Usage Profiles/") != std::string::npos) {
    return std::nullopt;
  }
  // The path comes from a look-up, so the bundle is read once more: it may be gone or hold another
  // identifier.
  if (!holdsProduct(apps, *found, product)) return std::nullopt;
  return found;
}

std::string displayName(Product product, const platform::InstalledApps& apps, const platform::SystemPlaces& places) {
  if (product != Product::chat) return std::string(rawValue(product));
  const auto path = installedPath(product, apps, places);
  const auto app = path ? apps.application(*path) : std::nullopt;
  if (!app) return "ChatGPT";
  for (const std::string_view key : {"CFBundleDisplayName", "CFBundleName"}) {
    // A value that is not a string counts as absent, and the next key is tried.
    if (auto name = platform::plistString(app->info, key)) return *name;
  }
  return "Codex";
}

QImage productBase(Product product, const platform::InstalledApps& apps, const platform::SystemPlaces& places) {
  const auto path = installedPath(product, apps, places);
  const auto app = path ? apps.application(*path) : std::nullopt;
  if (!app) return productPlaceholder(product);
  std::vector<std::string> names;
  if (displayName(product, apps, places) == "ChatGPT") names.emplace_back("icon-chatgpt");
  if (auto file = platform::plistString(app->info, "CFBundleIconFile")) names.push_back(std::move(*file));
  names.emplace_back("electron");
  for (const std::string& name : names) {
    // "AppIcon" and "AppIcon.icns" name the same resource.
    const std::string stem = name.substr(0, name.rfind('.'));
    // A name without a dot stays whole, as rfind then gives npos; ".icns" leaves an empty stem and
    // nothing to look up.
    if (stem.empty()) continue;
    const auto resource = apps.resourcePath(*path, stem + ".icns", "icns");
    if (!resource) continue;
    QImage icon = platform::readIconImage(*resource, kProductIconSide);
    // A resource that exists but does not decode is passed over, and the next name gets its turn.
    if (!icon.isNull()) return icon;
  }
  QImage icon = apps.icon(*path, kProductIconSide);
  return icon.isNull() ? productPlaceholder(product) : icon;
}

QImage productPlaceholder(Product product) {
  // Drawn in units on an image as large as the icons read from applications.
  constexpr int units = 256;
  // 1024 / 256 = 4. The division is between integers, so the side must stay a multiple of 256:
  // with 1000 the scale would be 3 and the image only 768 pixels wide.
  constexpr int scale = kProductIconSide / units;
  QImage image(units * scale, units * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  painter.setPen(Qt::NoPen);
  painter.setBrush(product == Product::chat ? QColor(85, 85, 85) : QColor(255, 149, 0));
  // The tile spans units 25 to 231, which is pixels 100 to 924, and leaves a transparent margin.
  painter.drawRoundedRect(QRectF(25, 25, units - 50, units - 50), 45, 45);
  QFont font = QGuiApplication::font();
  font.setBold(true);
  font.setPixelSize(40);
  painter.setFont(font);
  painter.setPen(Qt::white);
  // The length is passed along with the data, so the raw value need not end in a null character.
  painter.drawText(QRectF(0, 0, units, units), Qt::AlignCenter,
                   QString::fromUtf8(rawValue(product).data(), static_cast<qsizetype>(rawValue(product).size())));
  return image;
}

QUrl profileApp(const LiveProfile& profile, const platform::InstalledApps& apps, const platform::SystemPlaces& places) {
  // A copy's address is returned without checking that the bundle still exists.
  if (profile.claudeProfile) return profile.claudeProfile->app;
  if (const auto path = installedPath(profile.product, apps, places)) {
    return QUrl::fromLocalFile(QString::fromStdString(*path));
  }
  // This path usually leads to nothing, but it gives the record of a missing product a stable
  // address.
  return QUrl::fromLocalFile(
      QString::fromStdString(places.fixedPath("/Applications/" + std::string(rawValue(profile.product)) + ".app")));
}

}  // namespace kd
