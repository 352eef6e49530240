/*
 * Follows one music player and keeps its current track, cover and status ready for drawing. A
 * single-shot timer drives pass, which reads the player on a worker thread; the result returns to
 * the main thread, where finishRead updates the state, starts a cover download if needed, and the
 * next pass is scheduled. For Music, playerInfo also receives announcements, whose catalogue track
 * goes into the next read. State is changed on the main thread; late results are recognised by the
 * generation counter, the life token or a replaced download receiver, and dropped. image and
 * sharePlayback hand out what is there without waiting for a read.
 */
#include "live/music/feed/LivePlayerFeed.h"

#include "dock/native/InstalledAppBundle.h"
#include "live/music/artwork/CoverImage.h"
#include "live/music/render/PlayerImage.h"
#include "platform/KnownApplications.h"
#include "platform/MainThread.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/RunningApplications.h"
#include "platform/network/OutsideRequest.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace kd {

namespace {

// Earlier than any clock value, so a time set to it means "at once": the next frame is drawn and a
// download may start without delay.
constexpr double kDistantPast = -std::numeric_limits<double>::infinity();
constexpr const char* kPlayerInfo = "com.apple.Music.playerInfo";

std::string text(const QVariantMap& userInfo, const char* key) {
  const QVariant value = userInfo.value(QString::fromLatin1(key));
  return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

// Tracks are compared by their page. Two missing tracks count as equal, a missing and a known one
// as different.
std::optional<QUrl> catalogURL(const std::optional<AppleMusicCatalogTrack>& track) {
  return track ? std::optional(track->url) : std::nullopt;
}

// Drops a running download's receiver: its pending calls find it replaced.
void cancel(std::unique_ptr<QObject>& download) {
  // The pointer is emptied at once but the object is deleted later, because this may run inside a
  // callback that belongs to that very receiver.
  if (download) download.release()->deleteLater();
}

}  // namespace

LivePlayerFeed::LivePlayerFeed(MusicPlayer player, const PlayerFeedServices& services)
    : player_(player), services_(services), status_(waiting()) {
  KD_ASSERT_MAIN_THREAD();
  // One thread, so reads queue up instead of overlapping when the target changes during one.
  reads_.setMaxThreadCount(1);
  sleep_.setSingleShot(true);
  connect(&sleep_, &QTimer::timeout, this, &LivePlayerFeed::pass);
}

// The download goes at once, with its replies: one that finished while its deletion waited for
// the event loop would call into this feed after it is gone.
LivePlayerFeed::~LivePlayerFeed() { download_.reset(); }

std::string LivePlayerFeed::waiting() const { return "Waiting for " + std::string(title(player_)); }

void LivePlayerFeed::configure(const std::optional<QUrl>& url) {
  KD_ASSERT_MAIN_THREAD();
  // Setting the same target again must not throw away the track and its cover.
  if (url == target_) return;
  // A read still running for the old target finds another number when it returns; it then changes
  // nothing and schedules nothing, which leaves the timer started below as the sole chain of
  // passes.
  ++generation_;
  sleep_.stop();
  catalogObserver_.reset();
  catalogTrack_.reset();
  target_ = url;
  prompt_ = false;
  clear();
  status_ = waiting();
  if (!url) return;
  if (player_ == MusicPlayer::music) {
    // The target is captured by value, so playerInfo can tell a notification meant for an earlier
    // target from a current one.
    catalogObserver_ = services_.notifications.observeDistributed(
        kPlayerInfo, [this, followed = *url](const platform::DistributedNotification& notification) {
          playerInfo(notification, followed);
        });
  }
  // Zero delay: the first pass runs from the event loop, not inside this call.
  sleep_.start(0);
}

std::optional<platform::RunningApplication> LivePlayerFeed::runningPlayer(const std::string& bundleIdentifier) const {
  if (!target_) return std::nullopt;
  const InstalledAppBundle bundle(target_->isLocalFile() ? target_->toLocalFile().toStdString()
                                                         : target_->path().toStdString());
  for (platform::RunningApplication& app : services_.applications.applications()) {
    // The identifier alone is not enough; the path must match the target as well, so another copy
    // of the same player is not mistaken for the one followed.
    if (app.terminated || !platform::sameApplication(app.bundleIdentifier, bundleIdentifier) ||
        app.bundlePath.empty()) {
      continue;
    }
    if (bundle.matches(app.bundlePath)) return std::move(app);
  }
  return std::nullopt;
}

bool LivePlayerFeed::running(std::int32_t pid) const {
  for (const platform::RunningApplication& app : services_.applications.applications()) {
    if (app.pid == pid) return !app.terminated;
  }
  // A process that is no longer listed counts as not running, like one marked terminated.
  return false;
}

void LivePlayerFeed::scheduleNextPass() { sleep_.start(int(services_.period.count())); }

void LivePlayerFeed::pass() {
  const std::optional<platform::RunningApplication> app = runningPlayer(std::string(rawValue(player_)));
  if (!app) {
    catalogTrack_.reset();
    clear();
    status_ = waiting();
    scheduleNextPass();
    return;
  }
  const std::int32_t pid = app->pid;
  // Taken and reset in one step, so the flag applies to this read and not to the following ones.
  const bool prompt = std::exchange(prompt_, false);
  // An announcement from an earlier process of the player does not describe this one and is left
  // out.
  const std::optional<AppleMusicCatalogTrack> catalog =
      catalogTrack_ && catalogTrack_->pid == pid ? catalogTrack_ : std::nullopt;
  const int generation = generation_;
  // The worker gets copies of what it needs and must not touch the feed's members, which the main
  // thread may change meanwhile. The event service is held by reference, so it has to outlive a
  // running read.
  reads_.start([this, life = std::weak_ptr<int>(life_), generation, pid, player = player_, prompt, cached = coverKey_,
                catalog, &events = services_.events, timeout = services_.replyTimeout] {
    PlayerReading reading = PlayerEvents::read(pid, player, prompt, cached, catalog, events, timeout);
    // Posted to the application object rather than to the feed, which may be destroyed before the
    // read ends.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, life, generation, pid, catalog, reading = std::move(reading)]() mutable {
          // The order matters: generation_ is a member, so it may be read only after the life
          // token has shown that the feed still exists.
          if (!life.lock() || generation != generation_) return;
          finishRead(pid, catalog, std::move(reading));
          // Scheduled after the read, so the period counts from its end and a slow player is not
          // asked again while it still answers.
          scheduleNextPass();
        },
        Qt::QueuedConnection);
  });
}

void LivePlayerFeed::finishRead(std::int32_t pid, const std::optional<AppleMusicCatalogTrack>& catalog,
                                PlayerReading reading) {
  // Music announced another track, or stopped, during the read: the reading is stale.
  if (catalogTrack_ && catalogTrack_->pid == pid && catalogURL(catalogTrack_) != catalogURL(catalog)) return;
  if (catalog && !catalogTrack_) return;
  // The player may have quit while it was being read.
  if (!running(pid)) {
    clear();
    status_ = waiting();
    return;
  }
  status_ = reading.message;
  if (!reading.track || !reading.key) {
    clear();
    return;
  }
  // Another key means another track. clear also resets the key, so the new one must be stored
  // after it, or the next pass would start over again.
  if (reading.key != coverKey_) {
    clear();
    coverKey_ = reading.key;
  }
  PlayerSnapshot track = std::move(*reading.track);
  // A player that reports neither length nor position mid-track keeps the position going.
  if (track.duration == 0 && track.position == 0 && track_) track.position = track_->elapsed(track.date);
  // A change between playing and paused shows at once instead of waiting for the old frame to
  // expire.
  if (!track_ || track_->playing != track.playing) nextFrame_ = kDistantPast;
  track_ = std::move(track);

  // With a cover in place the rest, which obtains one, is not needed until the key changes.
  if (!cover_.isNull()) return;
  if (reading.artwork) {
    // Bytes that give no image are not the end: the remote cover below is tried next.
    if (QImage image = coverImage(*reading.artwork); !image.isNull()) {
      cover_ = std::move(image);
      return;
    }
  }
  if (!reading.remote) {
    status_ = "No artwork for this track";
    // The next pass counts the track as new and reads its cover bytes again.
    coverKey_.reset();
    return;
  }
  // A download outlasts several passes; the later ones just report it and do not start a second.
  if (download_) {
    status_ = "Loading artwork";
    return;
  }
  if (services_.clock.mediaTime() >= retryAfter_) {
    status_ = "Loading artwork";
    startDownload(*reading.remote, pid);
  } else {
    status_ = "Artwork unavailable";
  }
}

void LivePlayerFeed::startDownload(const RemoteCover& remote, std::int32_t pid) {
  // This object is both the receiver and the token of the download: callbacks compare its address
  // with download_ and give up when it has been replaced.
  download_ = std::make_unique<QObject>();
  QObject* const download = download_.get();
  // An image address is fetched directly; other kinds are a catalogue page, whose cover address
  // has to be looked up first.
  if (remote.kind == RemoteCover::Kind::image) {
    fetchCover(remote.url, pid);
    return;
  }
  AppleMusicCatalogTrack::coverURL(
      remote.url, services_.network, download,
      [this, download, pid](const std::optional<QUrl>& url) {
        if (download != download_.get()) return;
        if (url) {
          fetchCover(*url, pid);
        } else {
          finishDownload({}, pid);
        }
      },
      services_.timeScale);
}

void LivePlayerFeed::fetchCover(const QUrl& url, std::int32_t pid) {
  // The second request runs under the receiver of the first, so one cancel ends the download at
  // whichever step it is.
  QObject* const download = download_.get();
  const std::chrono::milliseconds timeout{std::max(1, int(kDownloadTimeoutMs * services_.timeScale))};
  QNetworkReply* reply =
      platform::outsideRequest(services_.network, QNetworkRequest(url), kMaxCoverBytes, timeout,
                               [this, download, pid](const platform::OutsideAnswer& answer) {
                                 if (download != download_.get()) return;
                                 finishDownload(answer.ok() ? coverImage(answer.body) : QImage(), pid);
                               });
  // Dropping the download's receiver ends the request with it.
  reply->setParent(download);
}

void LivePlayerFeed::finishDownload(QImage image, std::int32_t pid) {
  // Empties download_ first, so that a later pass can try again after a failure.
  cancel(download_);
  if (!running(pid)) return;
  cover_ = std::move(image);
  nextFrame_ = kDistantPast;
  // Matters after a failure, when passes must wait kRetryDelay before another attempt; after a
  // success the cover already keeps them from downloading.
  retryAfter_ = services_.clock.mediaTime() + kRetryDelay;
  status_ = cover_.isNull() ? "Artwork unavailable" : "Connected";
}

void LivePlayerFeed::playerInfo(const platform::DistributedNotification& notification, const QUrl& followed) {
  const std::optional<platform::RunningApplication> music = runningPlayer(std::string(rawValue(MusicPlayer::music)));
  // Only the Music that is followed speaks for it; another process may post the same name.
  if (!music || notification.senderPid != music->pid || target_ != followed) return;
  const QVariantMap& info = notification.userInfo;
  std::optional<AppleMusicCatalogTrack> track = AppleMusicCatalogTrack::fromNotification(info, music->pid);
  // Music may announce the known track again without a usable store link. An empty announcement or
  // "Stopped" skips this check, and the known track is dropped below.
  if (!track && catalogTrack_ && catalogTrack_->pid == music->pid && !info.isEmpty() &&
      text(info, "Player State") != "Stopped") {
    // A notification that still describes the known track changes nothing.
    const std::string name = text(info, "Name");
    // The name is tested separately because matches lets an empty title pass.
    if (!name.empty() && name == catalogTrack_->title &&
        catalogTrack_->matches(text(info, "PersistentID"), name, text(info, "Artist"), text(info, "Album"))) {
      return;
    }
  }
  // Tracks of one album share its page, so going from one to the next keeps the cover until a
  // reading brings another key.
  if (catalogURL(catalogTrack_) != catalogURL(track)) clear();
  catalogTrack_ = std::move(track);
}

// Forgets what belongs to the current track, including the retry delay. The status, the target and
// the announced track stay, so callers set those themselves where needed.
void LivePlayerFeed::clear() {
  cancel(download_);
  retryAfter_ = kDistantPast;
  cover_ = QImage();
  track_.reset();
  coverKey_.reset();
  lastFrame_ = QImage();
  nextFrame_ = kDistantPast;
}

bool LivePlayerFeed::allowsFrame(const PlayerOptions& options) const {
  // Options left unset count as true: artwork is shown, and a paused track keeps its picture.
  return options.albumArtwork.value_or(true) && !cover_.isNull() && track_ &&
         (track_->playing || options.keepPaused.value_or(true));
}

QImage LivePlayerFeed::image(const PlayerOptions& options) {
  KD_ASSERT_MAIN_THREAD();
  if (!allowsFrame(options)) return {};
  const double now = services_.clock.mediaTime();
  // The last frame is reused while it is fresh and the options are the same; changed options draw
  // a new one at once.
  if (now < nextFrame_ && priorOptions_ == options) return lastFrame_;
  const bool reduceMotion = services_.motion.reduceMotion();
  lastFrame_ = playerImage(cover_, options, *track_, PlayerSnapshot::Clock::now(), reduceMotion);
  // The picture moves just when the template rotates, the track plays and motion is not reduced;
  // otherwise the frame gets the lifetime of a still one.
  const bool turning = rotates(options.template_) && track_->playing && !reduceMotion;
  nextFrame_ = now + (turning ? kTurningFrameLife : kStillFrameLife);
  priorOptions_ = options;
  return lastFrame_;
}

std::optional<PlayerSnapshot> LivePlayerFeed::sharePlayback(const PlayerOptions& options) {
  KD_ASSERT_MAIN_THREAD();
  // The same condition as for image, so playback is shared exactly when a picture may be drawn.
  return allowsFrame(options) ? track_ : std::nullopt;
}

PlayerFeed& LivePlayerFeeds::forPlayer(MusicPlayer player) {
  // Created on first request and owned here; a player other than Music gets the second slot.
  std::unique_ptr<LivePlayerFeed>& feed = player == MusicPlayer::music ? music_ : spotify_;
  if (!feed) feed = std::make_unique<LivePlayerFeed>(player, services_);
  return *feed;
}

}  // namespace kd
