#include "live/music/feed/LivePlayerFeed.h"

#include "artwork/compositor/PngData.h"
#include "live/music/testing/FakePlayerProcess.h"
#include "platform/AppleEvents.h"
#include "platform/StandInDesktop.h"
#include "testing/LoopbackNetwork.h"
#include "testing/LoopbackServer.h"

#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

namespace kd {
namespace {

// One property path and its answer per line. Spotify gives its length in milliseconds, so 200000
// stands for a 200 s track, while the position is in seconds.
constexpr auto kSpotifyAnswers = R"(pPlS enum kPSP
pTrk.pnam text Song
pTrk.pArt text Band
pPos real 30
pTrk.pDur real 200000
pTrk.aUrl text https://i.scdn.co/image/cover
)";

// Music gives its length in seconds. The script answers no artwork request, so without a catalogue
// track there is no cover to show.
constexpr auto kMusicAnswers = R"(pPlS enum kPSP
pTrk.pnam text Song
pTrk.pArt text Band
pPos real 30
pTrk.pDur real 200
pTrk.pPIS text 00AB
pTrk.pAlb text Record
)";

// `script` with the answer for the path of `line` replaced by `line`.
std::string with(std::string script, const std::string& line) {
  // The path keeps its trailing space so that it matches as a whole. It has to occur in the
  // script: otherwise `at` is npos and replace() throws. The line's newline stays in place.
  const std::string path = line.substr(0, line.find(' ') + 1);
  const std::size_t at = script.find(path);
  return script.replace(at, script.find('\n', at) - at, line);
}

// A single colour in a lossless format, so one pixel is enough to tell which cover arrived.
QByteArray png(QColor color) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(color);
  return pngData(image);
}

PlayerOptions options(CoverTemplate cover = CoverTemplate::sleeve) {
  PlayerOptions o;
  o.template_ = cover;
  return o;
}

class LivePlayerFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listening());
    app = folder.file("Player.app");
    QDir().mkpath(QString::fromStdString(app));
  }

  void TearDown() override {
    // Dropping the feed waits for a running read, which still uses the services; work left on the
    // global pool then ends before the fixture's members go.
    feed.reset();
    QThreadPool::globalInstance()->waitForDone();
  }

  // Desktop and answers are ready before the feed starts, so its first read finds a running player
  // with consent. The feed keeps its own copy of `services`, so a test has to change them before
  // calling this.
  void run(MusicPlayer which, const std::string& script) {
    playerApp(which, false);
    player.answer(script);
    feed = std::make_unique<LivePlayerFeed>(which, services);
    feed->configure(QUrl::fromLocalFile(QString::fromStdString(app)));
  }

  // Replaces the whole desktop state, consent included. Tests that vary one detail later start
  // from desktop.state() instead.
  void playerApp(MusicPlayer which, bool terminated) {
    platform::DesktopState state;
    state.automationConsent[std::string(rawValue(which))] = platform::kAutomationAllowed;
    // The pid is the fake process's, and the bundle path is the one run() passes to configure(),
    // so the running application and the followed copy agree.
    state.applications.push_back({.application = {.pid = player.pid(),
                                                  .bundleIdentifier = std::string(rawValue(which)),
                                                  .bundlePath = app,
                                                  .terminated = terminated}});
    desktop.setState(state);
  }

  // Waits until the player has been read `count` more times.
  bool passes(int count) {
    // A permitted read asks for pPlS once, before anything else, so counting that path counts
    // reads begun. The last one counted may still be running. Without consent nothing is asked and
    // the wait fails after ten seconds.
    return QTest::qWaitFor(
        [&] {
          for (const std::string& path : player.asked(std::chrono::milliseconds(5))) count -= path == "pPlS";
          return count <= 0;
        },
        10'000);
  }

  // A bound, not a pause: a 16 MiB cover over loopback TLS takes seconds on a busy machine.
  bool statusBecomes(const std::string& status) {
    return QTest::qWaitFor([&] { return feed->status() == status; }, 30'000);
  }

  // Counts since the server started, so a test compares totals, not increases.
  std::size_t requestsFor(const QByteArray& path) const {
    return std::size_t(std::count_if(server.requests().begin(), server.requests().end(),
                                     [&](const auto& request) { return request.path() == path; }));
  }

  testing::FakePlayerProcess player;
  testing::TestFolder folder;
  std::string app;
  testing::LoopbackServer server;
  testing::LoopbackNetwork network{server.origin()};
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock};
  platform::StandInAppleEvents events{desktop.automation()};
  // Holds references to the members above and so has to be declared after them.
  PlayerFeedServices services{.applications = desktop.runningApplications(),
                              .events = events,
                              .motion = desktop.motion(),
                              .clock = clock,
                              .network = network,
                              .notifications = desktop.notifications(),
                              .period = std::chrono::milliseconds(20)};
  std::unique_ptr<LivePlayerFeed> feed;
};

TEST_F(LivePlayerFeedTest, DownloadsTheCoverOnceAndKeepsItForTheSameURL) {
  server.route("/image/cover", {.body = png(Qt::red)});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  ASSERT_TRUE(statusBecomes("Connected"));
  ASSERT_FALSE(feed->image(options()).isNull());
  EXPECT_EQ(feed->cover().pixelColor(0, 0), QColor(Qt::red));
  // Three further reads report the same URL; the count of one below shows that none of them
  // downloaded it again.
  ASSERT_TRUE(passes(3));
  EXPECT_EQ(requestsFor("/image/cover"), 1u);

  // Configuring the same copy again must keep the cover, while configuring none must drop cover,
  // playback and status together.
  feed->configure(QUrl::fromLocalFile(QString::fromStdString(app)));
  EXPECT_FALSE(feed->image(options()).isNull());
  feed->configure(std::nullopt);
  EXPECT_TRUE(feed->image(options()).isNull());
  EXPECT_FALSE(feed->sharePlayback(options()));
  EXPECT_EQ(feed->status(), "Waiting for Spotify");
}

// A moving tile keeps its frame for 0.05 s and a still one for 0.8 s, so the delays lie just
// either side: a turntable frame survives 0.04 s but not 0.06 s. With reduced motion the turntable
// counts as still and survives 0.7 s.
TEST_F(LivePlayerFeedTest, FramesLastLongerForStillTiles) {
  server.route("/image/cover", {.body = png(Qt::red)});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  ASSERT_TRUE(statusBecomes("Connected"));
  const struct {
    CoverTemplate cover;
    bool reduceMotion;
    double later;
    bool same;
  } cases[] = {
      {CoverTemplate::turntable, false, 0.04, true}, {CoverTemplate::turntable, false, 0.06, false},
      {CoverTemplate::sleeve, false, 0.7, true},     {CoverTemplate::sleeve, false, 0.9, false},
      {CoverTemplate::prism, false, 0.04, true},     {CoverTemplate::turntable, true, 0.7, true},
      {CoverTemplate::turntable, true, 0.9, false},
  };
  for (const auto& c : cases) {
    platform::DesktopState state = desktop.state();
    state.reduceMotion = c.reduceMotion;
    desktop.setState(state);
    const QImage first = feed->image(options(c.cover));
    clock.advance(c.later);
    // Copies of one QImage share a cache key, so equal keys mean the cached frame was handed out
    // again.
    EXPECT_EQ(feed->image(options(c.cover)).cacheKey() == first.cacheKey(), c.same)
        << c.later << (c.reduceMotion ? " reduce motion" : "");
    // One more second outlasts both lifetimes, so the next case starts with a new frame.
    clock.advance(1);
  }
  PlayerOptions other = options(CoverTemplate::sleeve);
  // The clock stands still from here on, so only the changed option can bring a new frame.
  const QImage first = feed->image(other);
  other.clockSize = 30;
  EXPECT_NE(feed->image(other).cacheKey(), first.cacheKey()) << "other options draw anew";
}

TEST_F(LivePlayerFeedTest, OptionsDecideWhetherThereIsAFrame) {
  server.route("/image/cover", {.body = png(Qt::red)});
  // kPSp is the paused state, in which the keepPaused option matters.
  run(MusicPlayer::spotify, with(kSpotifyAnswers, "pPlS enum kPSp"));
  ASSERT_TRUE(statusBecomes("Connected"));
  PlayerOptions keep = options(), drop = options(), appIcon = options();
  drop.keepPaused = false;
  appIcon.albumArtwork = false;
  EXPECT_FALSE(feed->image(keep).isNull());
  EXPECT_TRUE(feed->sharePlayback(keep));
  for (const PlayerOptions& o : {drop, appIcon}) {
    EXPECT_TRUE(feed->image(o).isNull());
    EXPECT_FALSE(feed->sharePlayback(o));
  }
  // Back to playing with the options unchanged: `drop` rejected the pause, not the track.
  player.answer(kSpotifyAnswers);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !feed->image(drop).isNull(); }, 10'000)) << "playing again";
}

TEST_F(LivePlayerFeedTest, FailedDownloadWaitsThirtySecondsUnlessTheTrackChanges) {
  server.route("/image/cover", {.status = 404});
  server.route("/image/next", {.status = 404});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  ASSERT_TRUE(statusBecomes("Artwork unavailable"));
  ASSERT_TRUE(passes(3));
  EXPECT_EQ(requestsFor("/image/cover"), 1u);
  EXPECT_TRUE(feed->image(options()).isNull());

  // At 29 s the 30 s pause still holds, however many reads pass; one more second makes exactly 30
  // and the download is tried again.
  clock.advance(29);
  ASSERT_TRUE(passes(3));
  EXPECT_EQ(requestsFor("/image/cover"), 1u);
  clock.advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/image/cover") == 2; }, 10'000));

  // The clock does not move again, so this request cannot come from a pause running out; the new
  // URL alone has to bring it.
  player.answer(with(kSpotifyAnswers, "pTrk.aUrl text https://i.scdn.co/image/next"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/image/next") == 1; }, 10'000)) << "a new track at once";
}

// An image host that never answers fails the download after its time-out (scaled down
// to 0.3 s here) like any other failure.
TEST_F(LivePlayerFeedTest, SilentImageHostFailsTheDownload) {
  // 6000 ms times 0.05 gives 300 ms. It is set before run() because the feed copies the services.
  services.timeScale = 0.05;
  server.route("/image/cover", {.silent = true});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  // Seeing this status first shows that the download had begun and that the later failure ended
  // it.
  ASSERT_TRUE(statusBecomes("Loading artwork"));
  ASSERT_TRUE(statusBecomes("Artwork unavailable"));
  EXPECT_TRUE(feed->image(options()).isNull());
}

// A cover body is read up to 16 MiB and no further: one byte more fails the download. The
// padding after the image does not stop it decoding, as the first cover shows.
TEST_F(LivePlayerFeedTest, CoverBodiesAreCappedAtSixteenMebibytes) {
  const auto padded = [](qint64 size) {
    QByteArray body = png(Qt::red);
    body.append(QByteArray(size - body.size(), '\0'));
    return body;
  };
  // One MiB passes; the second body is 16 × 1048576 + 1 = 16777217 bytes, a single byte over the
  // limit.
  server.route("/image/cover", {.body = padded(qint64{1} << 20)});
  server.route("/image/next", {.body = padded(LivePlayerFeed::kMaxCoverBytes + 1)});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  ASSERT_TRUE(statusBecomes("Connected"));
  player.answer(with(kSpotifyAnswers, "pTrk.aUrl text https://i.scdn.co/image/next"));
  ASSERT_TRUE(statusBecomes("Artwork unavailable"));
  // The red cover belonged to the earlier track and must not stay up for one whose download
  // failed.
  EXPECT_TRUE(feed->cover().isNull());
}

TEST_F(LivePlayerFeedTest, ReadingWithoutPositionOrLengthContinuesTheEarlierOne) {
  server.route("/image/cover", {.body = png(Qt::red)});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  ASSERT_TRUE(statusBecomes("Connected"));
  // The length goes first and the position after it: a read that straddles a change of answers
  // must never see position 0 with a length, which is a real start of the track.
  player.answer(with(kSpotifyAnswers, "pTrk.pDur real 0"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return feed->sharePlayback(options())->duration == 0; }, 10'000));
  player.answer(with(with(kSpotifyAnswers, "pPos real 0"), "pTrk.pDur real 0"));
  // Reads counted from here began after the change; by the third, the first has landed.
  player.asked(std::chrono::milliseconds(5));
  ASSERT_TRUE(passes(3));
  // The length stays 0 from the earlier reading, and the position carries on from its 30 instead
  // of falling back to the 0 just read.
  EXPECT_EQ(feed->sharePlayback(options())->duration, 0);
  EXPECT_GE(feed->sharePlayback(options())->position, 30);
}

TEST_F(LivePlayerFeedTest, PlayerQuittingMidReadGoesBackToWaiting) {
  server.route("/image/cover", {.body = png(Qt::red)});
  run(MusicPlayer::spotify, kSpotifyAnswers);
  ASSERT_TRUE(statusBecomes("Connected"));
  // The next read's artist comes slowly; later ones at once.
  player.answer(std::string("pTrk.pArt slow 500 text Band\n") + kSpotifyAnswers);
  // Once the artist has been asked for, its reply is held back for 500 ms, so the read is sure to
  // be under way when the player is marked as terminated.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto asked = player.asked(std::chrono::milliseconds(5));
        return std::find(asked.begin(), asked.end(), "pTrk.pArt") != asked.end();
      },
      10'000));
  // The read still completes after this, and its result must not bring the track back.
  playerApp(MusicPlayer::spotify, true);
  ASSERT_TRUE(statusBecomes("Waiting for Spotify"));
  EXPECT_TRUE(feed->image(options()).isNull());
}

TEST_F(LivePlayerFeedTest, PermissionAskedOnceOnRequest) {
  run(MusicPlayer::spotify, kSpotifyAnswers);
  platform::DesktopState state = desktop.state();
  // Takes the consent away but leaves the application running, so the status has to come from the
  // permission check.
  state.automationConsent.clear();
  desktop.setState(state);
  ASSERT_TRUE(statusBecomes("Allow Automation to read Spotify playback."));
  // Reads alone must not raise the system's question; only requestAccess() lets the next one ask.
  EXPECT_TRUE(desktop.consentRequests().empty());
  feed->requestAccess();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.consentRequests().empty(); }, 10'000));
  // Time for several more reads at a 20 ms period, so a request that was not used up would be seen
  // a second time.
  QTest::qWait(100);
  EXPECT_EQ(desktop.consentRequests(), std::vector<std::string>{"com.spotify.client"}) << "once";
}

// Music's announcements name the catalogue page whose cover the tile shows; only the
// followed Music is listened to, and its stopping drops the track.
TEST_F(LivePlayerFeedTest, MusicCoverComesFromItsAnnouncedCatalogueTrack) {
  // The cover takes two requests: the first returns JSON naming the thumbnail, the second fetches
  // that image.
  server.route("/api/oembed", {.body = R"({"thumbnail_url": "https://is1-ssl.mzstatic.com/image/cover.jpg"})"});
  server.route("/image/cover.jpg", {.body = png(Qt::blue)});
  run(MusicPlayer::music, kMusicAnswers);
  ASSERT_TRUE(statusBecomes("No artwork for this track"));

  // The ID is in lower case here and 00AB in the player's answers, and the track still has to
  // match.
  const QVariantMap announced{{"Name", "Song"},
                              {"Artist", "Band"},
                              {"Album", "Record"},
                              {"PersistentID", "00ab"},
                              {"Store URL", "https://music.apple.com/us/album/record/123"}};
  // Same content but a different sender pid, so it must be ignored.
  desktop.postDistributedNotification({"com.apple.Music.playerInfo", player.pid() + 1, announced});
  ASSERT_TRUE(passes(3));
  EXPECT_EQ(feed->status(), "No artwork for this track") << "another process's announcement";

  desktop.postDistributedNotification({"com.apple.Music.playerInfo", player.pid(), announced});
  ASSERT_TRUE(statusBecomes("Connected"));
  EXPECT_EQ(feed->cover().pixelColor(0, 0), QColor(Qt::blue));

  // A paused announcement without a store URL must not displace the catalogue track already known.
  desktop.postDistributedNotification(
      {"com.apple.Music.playerInfo", player.pid(), {{"Name", "Song"}, {"Player State", "Paused"}}});
  QTest::qWait(50);
  EXPECT_FALSE(feed->cover().isNull()) << "the known track, paused";
  // The script still answers as playing, so the cover can only go because the announcement dropped
  // the catalogue track.
  desktop.postDistributedNotification({"com.apple.Music.playerInfo", player.pid(), {{"Player State", "Stopped"}}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return feed->cover().isNull(); }, 10'000));
  EXPECT_FALSE(feed->sharePlayback(options()));
}

}  // namespace
}  // namespace kd
