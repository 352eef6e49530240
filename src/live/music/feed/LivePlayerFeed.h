// The now-playing feed of one player: follows one installed copy of Music or Spotify,
// reads what it plays every two seconds (off the main thread), keeps the catalogue track
// Music announces, obtains the track's cover from the player or by download, keeps a
// status line for the inspector and hands out tile frames through a small cache. Every
// field lives on the main thread; only the Apple-event read runs on the thread pool.
#pragma once

#include "live/music/artwork/CoverKey.h"
#include "live/music/artwork/PlayerFeed.h"
#include "live/music/catalog/AppleMusicCatalogTrack.h"
#include "live/music/feed/PlayerEvents.h"
#include "platform/DistributedNotifications.h"
#include "platform/Subscription.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kd {

namespace platform {
class AppleEventTargets;
class Clock;
class MotionPreferences;
class RunningApplications;
struct RunningApplication;
}  // namespace platform

struct PlayerFeedServices {
  platform::RunningApplications& applications;
  // Where the reads go and who allows them.
  platform::AppleEventTargets& events;
  platform::MotionPreferences& motion;
  // Times the frame cache and the pause after a failed download.
  const platform::Clock& clock;
  QNetworkAccessManager& network;
  // Where Music announces its tracks.
  platform::DistributedNotifications& notifications;
  // The pause between two reads; tests shorten it.
  std::chrono::milliseconds period{2000};
  double replyTimeout = PlayerEvents::kReplyTimeout;
  // Scales the network's time-outs; tests shorten them.
  double timeScale = 1;
};

class LivePlayerFeed final : public QObject, public PlayerFeed {
 public:
  static constexpr double kRetryDelay = 30;
  static constexpr double kTurningFrameLife = 0.05;
  static constexpr double kStillFrameLife = 0.8;
  static constexpr int kDownloadTimeoutMs = 6000;
  // Covers larger than this are refused unread.
  static constexpr qint64 kMaxCoverBytes = qint64{16} << 20;

  LivePlayerFeed(MusicPlayer player, const PlayerFeedServices& services);
  ~LivePlayerFeed() override;

  // Follows the player installed at `url`; none: stops following and goes idle.
  void configure(const std::optional<QUrl>& url) override;
  QImage image(const PlayerOptions& options) override;
  std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions& options) override;
  std::string status() const override { return status_; }
  void requestAccess() override { prompt_ = true; }

  // The current cover; null when there is none.
  const QImage& cover() const { return cover_; }

 private:
  void pass();
  void scheduleNextPass();
  void finishRead(std::int32_t pid, const std::optional<AppleMusicCatalogTrack>& catalog, PlayerReading reading);
  void startDownload(const RemoteCover& remote, std::int32_t pid);
  void fetchCover(const QUrl& url, std::int32_t pid);
  void finishDownload(QImage image, std::int32_t pid);
  void playerInfo(const platform::DistributedNotification& notification, const QUrl& followed);
  std::optional<platform::RunningApplication> runningPlayer(const std::string& bundleIdentifier) const;
  bool running(std::int32_t pid) const;
  bool allowsFrame(const PlayerOptions& options) const;
  void clear();
  std::string waiting() const;

  MusicPlayer player_;
  PlayerFeedServices services_;
  std::string status_;
  std::optional<QUrl> target_;
  // Ends the loop when the target changes: a read or sleep of an older loop finds its
  // generation outdated.
  int generation_ = 0;
  QTimer sleep_;
  platform::Subscription catalogObserver_;
  std::optional<AppleMusicCatalogTrack> catalogTrack_;
  // The running download's receiver; deleting it cancels the download.
  std::unique_ptr<QObject> download_;
  double retryAfter_ = -std::numeric_limits<double>::infinity();
  bool prompt_ = false;
  QImage cover_;
  std::optional<CoverKey> coverKey_;
  std::optional<PlayerSnapshot> track_;
  QImage lastFrame_;
  double nextFrame_ = -std::numeric_limits<double>::infinity();
  std::optional<PlayerOptions> priorOptions_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  // The reads; dropping the feed waits for a running one, which uses the services.
  QThreadPool reads_;
};

// One feed per player, made on first use.
class LivePlayerFeeds final : public PlayerFeeds {
 public:
  explicit LivePlayerFeeds(const PlayerFeedServices& services) : services_(services) {}
  PlayerFeed& forPlayer(MusicPlayer player) override;

 private:
  PlayerFeedServices services_;
  std::unique_ptr<LivePlayerFeed> music_, spotify_;
};

}  // namespace kd
