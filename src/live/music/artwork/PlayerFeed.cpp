#include "live/music/artwork/PlayerFeed.h"

namespace kd {

namespace {

class NoFeed final : public PlayerFeed {
 public:
  void configure(const std::optional<QUrl>&) override {}
  QImage image(const PlayerOptions&) override { return {}; }
  std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions&) override { return std::nullopt; }
  std::string status() const override { return {}; }
  void requestAccess() override {}
};

class NoFeeds final : public PlayerFeeds {
 public:
  PlayerFeed& forPlayer(MusicPlayer) override { return feed_; }

 private:
  NoFeed feed_;
};

}  // namespace

PlayerFeeds& noPlayerFeeds() {
  static NoFeeds feeds;
  return feeds;
}

}  // namespace kd
