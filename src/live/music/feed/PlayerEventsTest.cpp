#include "live/music/feed/PlayerEvents.h"

#include "artwork/compositor/PngData.h"
#include "live/music/testing/FakePlayerProcess.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/AppleEvents.h"
#include "platform/StandInDesktop.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kd {
namespace {

using Paths = std::vector<std::string>;

// Spotify gives the duration in milliseconds and the position in seconds: 200200 becomes 200.2,
// while 12.5 stays as it is.
constexpr const char* kSpotify = R"(pPlS enum kPSP
pTrk.pnam text Song
pTrk.pArt text Band
pPos real 12.5
pTrk.pDur real 200200
pTrk.aUrl text https://i.scdn.co/image/ab67
)";

// Music's duration is already in seconds, so 241.5 is kept. The state kPSp reads as not playing,
// kPSP as playing.
constexpr const char* kMusic = R"(pPlS enum kPSp
pTrk.pnam text Song
pTrk.pArt text Band
pPos real 30
pTrk.pDur real 241.5
pTrk.pPIS text 00AB
pTrk.pAlb text Record
)";

const Paths kSpotifyPaths{"pPlS", "pTrk.pnam", "pTrk.pArt", "pPos", "pTrk.pDur", "pTrk.aUrl"};
const Paths kMusicPaths{"pPlS", "pTrk.pnam", "pTrk.pArt", "pPos", "pTrk.pDur", "pTrk.pPIS", "pTrk.pAlb"};

QByteArray samplePng() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return pngData(image);
}

class PlayerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { consent(platform::kAutomationAllowed); }

  // Installs a whole new desktop state, giving both players the same answer. The process is listed
  // under Spotify's identifier even when a test reads it as Music.
  void consent(int answer) {
    platform::DesktopState state;
    for (const char* id : {"com.spotify.client", "com.apple.Music"}) state.automationConsent[id] = answer;
    state.applications.push_back({.application = {.pid = player.pid(), .bundleIdentifier = "com.spotify.client"}});
    desktop.setState(state);
  }

  PlayerReading read(MusicPlayer which, const std::optional<CoverKey>& cached = std::nullopt,
                     const std::optional<AppleMusicCatalogTrack>& catalog = std::nullopt, double timeout = 1.0) {
    return PlayerEvents::read(player.pid(), which, false, cached, catalog, events, timeout);
  }

  testing::FakePlayerProcess player;
  // Order matters: desktop is built from clock and events from desktop, and members are
  // constructed in the order declared.
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock};
  platform::StandInAppleEvents events{desktop.automation()};
};

TEST_F(PlayerEventsTest, CodesPackTheirBytesBigEndian) {
  static_assert(PlayerEvents::code("core") == 0x636F7265);
  EXPECT_EQ(PlayerEvents::code("pPlS"), platform::fourCharCode("pPlS"));
}

TEST_F(PlayerEventsTest, PermissionIsSettledBeforeAnyEvent) {
  // The first two answers name the player in their message; another code, here -10, reads like
  // having no track.
  const struct {
    int consent;
    MusicPlayer player;
    const char* message;
  } cases[] = {
      {platform::kAutomationNotPermitted, MusicPlayer::spotify, "Allow Automation to read Spotify playback."},
      {platform::kAutomationNeedsConsent, MusicPlayer::music, "Allow Automation to read Apple Music playback."},
      {-10, MusicPlayer::spotify, "Waiting for a track"},
  };
  player.answer(kSpotify);
  for (const auto& c : cases) {
    consent(c.consent);
    const PlayerReading reading = read(c.player);
    EXPECT_EQ(reading.message, c.message) << c.consent;
    EXPECT_FALSE(reading.track) << c.consent;
    EXPECT_EQ(player.asked(), Paths{}) << c.consent;
  }
}

TEST_F(PlayerEventsTest, SpotifyTrackInSixEvents) {
  player.answer(kSpotify);
  const PlayerReading reading = read(MusicPlayer::spotify);
  EXPECT_EQ(player.asked(), kSpotifyPaths);
  EXPECT_EQ(reading.message, "Connected");
  ASSERT_TRUE(reading.track);
  EXPECT_EQ(reading.track->title, "Song");
  EXPECT_EQ(reading.track->artist, "Band");
  EXPECT_EQ(reading.track->position, 12.5);
  EXPECT_DOUBLE_EQ(reading.track->duration, 200.2);
  EXPECT_TRUE(reading.track->playing);
  const QUrl cover("https://i.scdn.co/image/ab67");
  // Spotify's cover is known by its URL alone: the URL serves as key and as remote image, and no
  // bytes come with the reading.
  EXPECT_EQ(reading.key, CoverKey(cover));
  EXPECT_EQ(reading.remote, (RemoteCover{RemoteCover::Kind::image, cover}));
  EXPECT_FALSE(reading.artwork);
}

// A single missing property falls back to empty or 0; the state and the artwork URL
// decide whether there is a track at all.
TEST_F(PlayerEventsTest, SpotifyRepliesAndTheirReading) {
  // Numbers that are negative, not finite or refused become 0 and the track stays. An artwork URL
  // that is empty, absent or not https, or a state that is stopped or absent, leaves no track.
  const struct {
    const char* what;
    const char* lines;  // replace those of kSpotify
    bool track;
    double position, duration;
  } cases[] = {
      {"negative position", "pPos real -4", true, 0, 200.2},
      {"position not a number", "pPos real nan", true, 0, 200.2},
      {"infinite duration", "pTrk.pDur real inf", true, 12.5, 0},
      {"negative duration", "pTrk.pDur real -1000", true, 12.5, 0},
      {"duration refused", "pTrk.pDur errn -1728", true, 12.5, 0},
      {"plain-HTTP artwork", "pTrk.aUrl text http://i.scdn.co/image/ab67", false, 0, 0},
      {"empty artwork URL", "pTrk.aUrl text ", false, 0, 0},
      {"artwork URL missing", "pTrk.aUrl msng", false, 0, 0},
      {"stopped", "pPlS enum kPSS", false, 0, 0},
      {"state missing", "pPlS msng", false, 0, 0},
      {"state null", "pPlS null", false, 0, 0},
  };
  for (const auto& c : cases) {
    // The first line of a path wins, so the case's line goes before the script.
    player.answer(std::string(c.lines) + "\n" + kSpotify);
    const PlayerReading reading = read(MusicPlayer::spotify);
    player.asked();
    EXPECT_EQ(reading.track.has_value(), c.track) << c.what;
    EXPECT_EQ(reading.message, c.track ? "Connected" : "Waiting for a track") << c.what;
    // The zeros in rows without a track are fillers and are not compared.
    if (!reading.track) continue;
    EXPECT_EQ(reading.track->position, c.position) << c.what;
    EXPECT_DOUBLE_EQ(reading.track->duration, c.duration) << c.what;
  }
}

TEST_F(PlayerEventsTest, MusicReadsArtworkOnlyForAnotherCover) {
  const std::string bytes = player.file("cover.png", samplePng());
  // pRaw has no value, so the reader goes on to pPCT; the name and persistent id are then asked a
  // second time.
  player.answer(std::string(kMusic) + "pTrk.cArt[1].pRaw msng\npTrk.cArt[1].pPCT data " + bytes + "\n");
  const PlayerReading first = read(MusicPlayer::music);
  Paths withArtwork = kMusicPaths;
  for (const char* path : {"pTrk.cArt[1].pRaw", "pTrk.cArt[1].pPCT", "pTrk.pnam", "pTrk.pPIS"}) {
    withArtwork.push_back(path);
  }
  EXPECT_EQ(player.asked(), withArtwork);
  ASSERT_TRUE(first.track);
  EXPECT_FALSE(first.track->playing);
  EXPECT_EQ(first.track->duration, 241.5);
  EXPECT_EQ(first.artwork, samplePng());
  EXPECT_EQ(first.key, CoverKey(MusicCoverKey{.id = "00AB", .title = "Song", .artist = "Band", .album = "Record"}));
  EXPECT_FALSE(first.remote);

  // The key from the first reading is passed back as cached, so the seven basic events suffice and
  // no bytes return.
  const PlayerReading again = read(MusicPlayer::music, first.key);
  EXPECT_EQ(player.asked(), kMusicPaths);
  EXPECT_EQ(again.key, first.key);
  EXPECT_FALSE(again.artwork);
}

// The artwork belongs to the track named before and after it, or to none.
TEST_F(PlayerEventsTest, MusicTrackChangingDuringTheArtworkReadGivesNothing) {
  const std::string bytes = player.file("cover.png", samplePng());
  // Two lines for one path answer its first and second reads: Song, then Next, stands for a track
  // that changed while its artwork was read. The repeated id line does the same with 00AB and
  // 00AC.
  const struct {
    const char* what;
    const char* lines;
    bool track;
  } cases[] = {
      {"same track", "", true},
      {"new name", "pTrk.pnam text Song\npTrk.pnam text Next\n", false},
      {"new persistent id", "pTrk.pPIS text 00AB\npTrk.pPIS text 00AC\n", false},
      {"persistent id gone", "pTrk.pPIS text 00AB\npTrk.pPIS msng\n", false},
  };
  for (const auto& c : cases) {
    player.answer(std::string(c.lines) + kMusic + "pTrk.cArt[1].pRaw data " + bytes + "\n");
    const PlayerReading reading = read(MusicPlayer::music);
    player.asked();
    EXPECT_EQ(reading.track.has_value(), c.track) << c.what;
    EXPECT_EQ(reading.artwork.has_value(), c.track) << c.what;
  }
}

TEST_F(PlayerEventsTest, MusicTakesWhatItLacksFromTheMatchingCatalogueTrack) {
  const AppleMusicCatalogTrack catalog{.pid = player.pid(),
                                       .title = "Song",
                                       .artist = "Band",
                                       .album = "Record",
                                       .persistentID = "00AB",
                                       .duration = 241.5,
                                       .url = QUrl("https://music.apple.com/us/album/123")};
  // The id matches the catalogue's 00AB despite its case, and the key keeps the player's spelling.
  // Title and artist are filled in from the catalogue but the album stays empty, so this key
  // equals the one read.
  const MusicCoverKey key{.id = "00ab", .title = "Song", .artist = "Band", .album = "", .catalog = catalog.url};
  player.answer(
      "pPlS enum kPSP\npTrk.pnam text \npTrk.pArt msng\npTrk.pDur real 0\npTrk.pPIS text 00ab\npTrk.pAlb msng\n");
  const PlayerReading matched = read(MusicPlayer::music, CoverKey(key), catalog);
  EXPECT_EQ(player.asked().size(), 7u);
  ASSERT_TRUE(matched.track);
  EXPECT_EQ(matched.track->title, "Song");
  EXPECT_EQ(matched.track->artist, "Band");
  EXPECT_EQ(matched.track->duration, 241.5);
  EXPECT_EQ(matched.key, CoverKey(key));
  EXPECT_EQ(matched.remote, (RemoteCover{RemoteCover::Kind::catalog, catalog.url}));

  // With another id nothing is borrowed. The track still exists, without a title, because its
  // persistent id identifies it.
  AppleMusicCatalogTrack other = catalog;
  other.persistentID = "FFFF";
  const PlayerReading unmatched = read(MusicPlayer::music, std::nullopt, other);
  player.asked();
  ASSERT_TRUE(unmatched.track);
  EXPECT_EQ(unmatched.track->title, "");
  EXPECT_EQ(unmatched.track->artist, "");
  EXPECT_FALSE(unmatched.remote);
}

TEST_F(PlayerEventsTest, MusicWithoutNameOrIdentityHasNoTrack) {
  // Playing alone is not enough: with an empty name and no persistent id there is no track.
  player.answer("pPlS enum kPSP\npTrk.pnam text \n");
  EXPECT_EQ(read(MusicPlayer::music).message, "Waiting for a track");
}

TEST_F(PlayerEventsTest, LateReplyLeavesItsPropertyAbsent) {
  const MusicCoverKey key{.id = "00AB", .title = "Song", .artist = "Band", .album = ""};
  // The album comes after 3 s but the reader waits 0.5 s, so the key is built with an empty album.
  // It then equals the cached key and no artwork events follow; with Record in it, the keys would
  // differ.
  player.answer(std::string("pTrk.pAlb slow 3000 text Record\n") + kMusic);
  const PlayerReading reading = read(MusicPlayer::music, CoverKey(key), std::nullopt, 0.5);
  EXPECT_EQ(player.asked(), kMusicPaths);
  EXPECT_EQ(reading.key, CoverKey(key));
  EXPECT_FALSE(reading.artwork);
}

}  // namespace
}  // namespace kd
