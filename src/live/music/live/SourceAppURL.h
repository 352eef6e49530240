// Where a music player is installed.
#pragma once

#include "live/music/records/MusicPlayer.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"

#include <QUrl>

#include <optional>

namespace kd {

// "/System/Applications/Music.app" or "/Applications/Spotify.app" when the bundle
// there is the player, else where the system finds the player's identifier; none
// when it is not installed.
std::optional<QUrl> sourceAppURL(MusicPlayer player, const platform::InstalledApps& apps,
                                 const platform::SystemPlaces& places);

}  // namespace kd
