#include "live/browsers/ChromeLiveIcon.h"

#include <QDir>

namespace kd {

ChromeLiveIcon::ChromeLiveIcon(QUrl url, bool, std::optional<bool>, QImage, std::optional<LocalApp>)
    : chromeURL_(QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()))) {}

std::optional<QUrl> ChromeLiveIcon::installedURL(const platform::InstalledApps& apps,
                                                 const platform::SystemPlaces& places) {
  const std::string standard = places.fixedPath("/Applications/Google Chrome.app");
  if (const auto app = apps.application(standard); app && app->identifier == bundleID) {
    return QUrl::fromLocalFile(QString::fromStdString(standard));
  }
  if (const auto path = apps.applicationPath(bundleID)) return QUrl::fromLocalFile(QString::fromStdString(*path));
  return std::nullopt;
}

// The orb, the loading reader and the panels arrive with the Chrome live icon; until
// then nothing is shown.
void ChromeLiveIcon::configure(std::optional<bool>, const QImage&, const std::optional<LocalApp>&) {}

void ChromeLiveIcon::requestPermissions() {}

void ChromeLiveIcon::stop() {}

}  // namespace kd
