/*
 * Answers two separate questions for the store: where Chrome is installed, and which applied
 * Chrome the live icon should follow. Both go by bundle identifier, not by file name.
 */
#include "live/browsers/tiles/ChromeLiveIcon.h"

#include "platform/KnownApplications.h"

#include <algorithm>

namespace kd {

std::optional<QUrl> ChromeLiveIcon::installedURL(const platform::InstalledApps& apps,
                                                 const platform::SystemPlaces& places) {
  const std::string standard = places.fixedPath("/Applications/Google Chrome.app");
  // Another app may sit at the usual path, so its identifier is checked before the path is
  // accepted.
  if (const auto app = apps.application(standard); app && platform::sameApplication(app->identifier, bundleID)) {
    return QUrl::fromLocalFile(QString::fromStdString(standard));
  }
  if (const auto path = apps.applicationPath(bundleID)) return QUrl::fromLocalFile(QString::fromStdString(*path));
  return std::nullopt;
}

std::optional<LocalApp> chromeLiveIconApp(const std::vector<LocalApp>& applied) {
  const auto isChrome = [](const LocalApp& app) {
    return platform::sameApplication(app.bundleID, ChromeLiveIcon::bundleID);
  };
  auto chosen =
      std::ranges::find_if(applied, [&](const LocalApp& app) { return isChrome(app) && app.chromeSpin == true; });
  if (chosen == applied.end()) {
    // Compares with false explicitly: an unset spin is not a still Chrome, and without edits there
    // would be no artwork to show.
    chosen = std::ranges::find_if(
        applied, [&](const LocalApp& app) { return isChrome(app) && app.chromeSpin == false && app.hasEdits(); });
  }
  if (chosen == applied.end()) return std::nullopt;
  return *chosen;
}

}  // namespace kd
