/*
 * Tries the player's usual path, then a search by its bundle identifier.
 */
#include "live/music/live/SourceAppURL.h"

#include "platform/KnownApplications.h"

namespace kd {

std::optional<QUrl> sourceAppURL(MusicPlayer player, const platform::InstalledApps& apps,
                                 const platform::SystemPlaces& places) {
  const std::string standard =
      places.fixedPath(player == MusicPlayer::music ? "/System/Applications/Music.app" : "/Applications/Spotify.app");
  // The identifier must match too, so a different app at that path is passed over and the search
  // decides.
  if (const auto app = apps.application(standard);
      app && platform::sameApplication(app->identifier, rawValue(player))) {
    return QUrl::fromLocalFile(QString::fromStdString(standard));
  }
  if (const auto path = apps.applicationPath(rawValue(player)))
    return QUrl::fromLocalFile(QString::fromStdString(*path));
  return std::nullopt;
}

}  // namespace kd
