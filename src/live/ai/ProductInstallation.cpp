/*
 * Finds a product's bundle by trying fixed paths first and the system's identifier lookup last,
 * accepting a path only when the application read there carries the product's identifier.
 * displayName for chat, and profileApp for a profile without its own Claude copy, build on
 * installedPath, so both follow the same search. No result is kept here, so each call searches
 * again.
 */
#include "live/ai/ProductInstallation.h"

#include <vector>

namespace kd {
namespace {

std::vector<std::string_view> applicationNames(Product product) {
  if (product == Product::chat) return {"Codex", "ChatGPT"};
  return {rawValue(product)};
}

// The file name alone is not enough: a ChatGPT.app with another identifier is passed over and the
// search goes on.
bool holdsProduct(const platform::InstalledApps& apps, const std::string& path, Product product) {
  const auto app = apps.application(path);
  return app && app->identifier == nativeIdentifier(product);
}

}  // namespace

std::optional<std::string> installedPath(Product product, const platform::InstalledApps& apps,
                                         const platform::SystemPlaces& places) {
  for (const std::string& root : {places.fixedPath("/Applications"), places.home + "/Applications"}) {
    for (const std::string_view name : applicationNames(product)) {
      const std::string candidate = root + "/" + std::string(name) + ".app";
      if (holdsProduct(apps, candidate, product)) return candidate;
    }
  }
  const auto found = apps.applicationPath(nativeIdentifier(product));
  // The lookup gives a single path, so turning it down ends the search.
  if (!found || found->find("/Contents/") != std::string::npos ||
      found->find("/Usage Profiles/") != std::string::npos) {
    return std::nullopt;
  }
  if (!holdsProduct(apps, *found, product)) return std::nullopt;
  return found;
}

std::string displayName(Product product, const platform::InstalledApps& apps, const platform::SystemPlaces& places) {
  if (product != Product::chat) return std::string(rawValue(product));
  const auto path = installedPath(product, apps, places);
  const auto app = path ? apps.application(*path) : std::nullopt;
  // This also covers a bundle that can no longer be read after the search found it.
  if (!app) return "ChatGPT";
  for (const std::string_view key : {"CFBundleDisplayName", "CFBundleName"}) {
    if (auto name = platform::plistString(app->info, key)) return *name;
  }
  return "Codex";
}

QUrl profileApp(const LiveProfile& profile, const platform::InstalledApps& apps, const platform::SystemPlaces& places) {
  if (profile.claudeProfile) return profile.claudeProfile->app;
  if (const auto path = installedPath(profile.product, apps, places)) {
    return QUrl::fromLocalFile(QString::fromStdString(*path));
  }
  return QUrl::fromLocalFile(
      QString::fromStdString(places.fixedPath("/Applications/" + std::string(rawValue(profile.product)) + ".app")));
}

}  // namespace kd
