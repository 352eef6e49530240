// What the live music tiles and the options editor need of a music player's now-playing
// feed: which installed player to follow, the current frame for a set of options, the
// playback to share, and the player's status. One shared feed per player; tests hand in
// scripted feeds, and noPlayerFeeds() never has a frame.
#pragma once

#include "live/music/records/MusicPlayer.h"
#include "live/music/records/PlayerOptions.h"
#include "live/music/records/PlayerSnapshot.h"

#include <QImage>
#include <QUrl>

#include <optional>
#include <string>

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
  // What the player is doing, as the inspector shows it ("Connected", "Waiting for a
  // track", …); a text beginning "Allow" asks for the automation permission.
  virtual std::string status() const = 0;
  // Lets the next read show the system's consent prompt.
  virtual void requestAccess() = 0;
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
