// A Spotify read of a Linux player that publishes MPRIS 2, on a private bus with this
// test playing the player. Skipped where dbus-daemon is not installed.
#include "live/music/feed/PlayerEvents.h"

#include "platform/StandInDesktop.h"
#include "platform/desktop/MprisAppleEvents.h"
#include "testing/PrivateBus.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace kd {
namespace {

// Plays the player's side of the bus. Its properties are bound to plain fields, so a test changes
// what the next read sees by assigning to them.
class MprisPeer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus MEMBER status)
  Q_PROPERTY(qlonglong Position MEMBER position)
  Q_PROPERTY(QVariantMap Metadata MEMBER metadata)

 public:
  QString status = QStringLiteral("Playing");
  // MPRIS counts position and length in microseconds: 12'500'000 is 12.5 s and 200'200'000 is
  // 200.2 s.
  qlonglong position = 12'500'000;
  QVariantMap metadata{{"xesam:title", "Song"},
                       {"xesam:artist", QStringList{"Band", "Guest"}},
                       {"mpris:length", qlonglong(200'200'000)},
                       {"mpris:artUrl", "https://i.scdn.co/image/ab67"}};
};

class MprisPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp, and the test body then does not run, so no test needs to check
    // for the bus itself.
    if (!testing::PrivateBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus_.start());
    // Only the object is registered here. The service name is left to the tests, since one of them
    // needs a player without it.
    ASSERT_TRUE(player_.registerObject("/org/mpris/MediaPlayer2", &peer, QDBusConnection::ExportAllProperties));
    // This process is Spotify, never asked for consent.
    platform::DesktopState state;
    // The peer is served from this very process, so Spotify carries its pid, the same one read()
    // asks for.
    state.applications.push_back({.application = {.pid = ::getpid(), .bundleIdentifier = "com.spotify.client"}});
    desktop.setState(state);
  }

  // Reads off the main thread, which serves the player meanwhile.
  PlayerReading read() {
    platform::MprisAppleEvents events(standIn, program_);
    // The peer answers from this thread's event loop. Waiting for the future without spinning that
    // loop would leave the read without replies.
    auto reading = std::async(std::launch::async, [&] {
      return PlayerEvents::read(::getpid(), MusicPlayer::spotify, false, std::nullopt, std::nullopt, events);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                20'000));
    return reading.get();
  }

  MprisPeer peer;
  testing::PrivateBus bus_;
  QDBusConnection& player_ = bus_.service;
  QDBusConnection& program_ = bus_.program;
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock};
  platform::StandInAppleEvents standIn{desktop.automation()};
};

TEST_F(MprisPlayerTest, PlayerWithoutMprisNameIsAskedThroughTheStandIn) {
  EXPECT_EQ(read().message, "Allow Automation to read Spotify playback.");
}

TEST_F(MprisPlayerTest, PropertiesReadAsSpotifysAnswers) {
  ASSERT_TRUE(player_.registerService("org.mpris.MediaPlayer2.kdtest"));
  const PlayerReading reading = read();
  EXPECT_EQ(reading.message, "Connected");
  ASSERT_TRUE(reading.track);
  EXPECT_EQ(reading.track->title, "Song");
  EXPECT_EQ(reading.track->artist, "Band, Guest");
  EXPECT_EQ(reading.track->position, 12.5);
  // read() divides Spotify's length by 1000, so the microseconds have to reach it as 200200 ms.
  EXPECT_DOUBLE_EQ(reading.track->duration, 200.2);
  EXPECT_TRUE(reading.track->playing);
  EXPECT_EQ(reading.remote, (RemoteCover{RemoteCover::Kind::image, QUrl("https://i.scdn.co/image/ab67")}));
}

// A stopped player gives no track, and neither does a missing cover link, since Spotify has no
// other source for one. A missing artist only leaves that text empty.
TEST_F(MprisPlayerTest, StateAndMissingValues) {
  ASSERT_TRUE(player_.registerService("org.mpris.MediaPlayer2.kdtest"));
  const struct {
    const char* status;
    const char* dropped;  // a metadata key the player leaves out
    bool track, playing;
  } cases[] = {
      {"Paused", "", true, false},
      {"Stopped", "", false, false},
      {"Playing", "mpris:artUrl", false, false},
      {"Playing", "xesam:artist", true, true},
  };
  const QVariantMap full = peer.metadata;
  for (const auto& c : cases) {
    peer.status = QString::fromLatin1(c.status);
    // Starts from the full metadata again, so a key dropped by one case is back for the next.
    peer.metadata = full;
    peer.metadata.remove(QString::fromLatin1(c.dropped));
    const PlayerReading reading = read();
    EXPECT_EQ(reading.track.has_value(), c.track) << c.status << " " << c.dropped;
    if (reading.track) {
      EXPECT_EQ(reading.track->playing, c.playing) << c.status << " " << c.dropped;
    }
  }
}

}  // namespace
}  // namespace kd

#include "MprisPlayerTest.moc"
