// What the live music tiles need of a music player's now-playing feed: which installed
// player to follow, the current frame for a set of options, and the playback to share.
// One shared feed per player. The feed itself is not built yet: the program hands the
// tiles noPlayerFeeds(), which never has a frame, and tests hand in scripted feeds.
#pragma once

#include "live/music/MusicPlayer.h"
#include "live/music/PlayerOptions.h"
#include "live/music/PlayerSnapshot.h"

#include <QImage>
#include <QUrl>

#include <optional>

namespace kd {

class PlayerFeed {
 public:
  virtual ~PlayerFeed() = default;
  // Follows the player installed at `url`; none: the player's usual place.
  virtual void configure(const std::optional<QUrl>& url) = 0;
  // The current frame drawn with `options`; null when there is nothing to show. The
  // same frame comes back as the same image until it changes.
  virtual QImage image(const PlayerOptions& options) = 0;
  // The playback to show on a native tile; none when nothing plays.
  virtual std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions& options) = 0;
};

class PlayerFeeds {
 public:
  virtual ~PlayerFeeds() = default;
  // The shared feed of `player`.
  virtual PlayerFeed& forPlayer(MusicPlayer player) = 0;
};

// Feeds with nothing to show and nothing to share.
PlayerFeeds& noPlayerFeeds();

}  // namespace kd
