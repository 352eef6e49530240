// End to end on a virtual X display with a compositing manager: the stand-in player
// running as Spotify, its cover served over loopback, the feed reading it, and the
// tile's panel over the stand-in Dock showing the turning disc; the inspector says
// "Connected" and the sidebar's thumbnail shows the same tile.
#include "artwork/compositor/Renderers.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/RuntimeFolder.h"
#include "dock/testing/ScreenPresenters.h"
#include "dock/testing/ScreenShot.h"
#include "dock/tiles/CustomTile.h"
#include "dock/tiles/DockCustomTiles.h"
#include "live/music/feed/LivePlayerFeed.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/testing/FakePlayerProcess.h"
#include "live/music/views/PlayerInspector.h"
#include "live/music/views/PlayerPreview.h"
#include "platform/AppleEvents.h"
#include "platform/widgets/StandInDockWindow.h"
#include "testing/LoopbackNetwork.h"
#include "testing/LoopbackServer.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kd {
namespace {

// The stand-in system goes into the environment before any thread of the program runs.
const bool kRuntimeFolder = (testing::processRuntimeFolder(), true);

const QColor kLeft(220, 20, 20);
const QColor kRight(20, 40, 220);

// A cover red on its left half and blue on its right, as its JPEG.
QByteArray halvedCover() {
  QImage image(512, 512, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 256, 512, kLeft);
  painter.fillRect(256, 0, 256, 512, kRight);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 95);
  return bytes;
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// How many pixels of `area` are near `color`.
int count(const QImage& shot, const QRect& area, const QColor& color) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += near(shot.pixelColor(x, y), color);
  }
  return n;
}

TEST(PlayerTileScreenshot, SpotifysTurningDiscOnItsStandInTile) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  testing::FakePlayerProcess player;
  player.answer(R"(pPlS enum kPSP
pTrk.pnam text Song
pTrk.pArt text Band
pPos real 30
pTrk.pDur real 200000
pTrk.aUrl text https://i.scdn.co/image/cover
)");
  testing::LoopbackServer server;
  ASSERT_TRUE(server.listening());
  server.route("/image/cover", {.body = halvedCover()});
  testing::LoopbackNetwork network(server.origin());

  // Spotify runs from the bundle whose tile is the stand-in Dock's first.
  const QUrl bundle = QUrl::fromLocalFile("/Applications/Safari.app");
  dock::testing::OverlayScene scene;
  scene.change([&](platform::DesktopState& s) {
    dock::testing::layDockTiles(s);
    s.applications.push_back({.application = {.pid = player.pid(),
                                              .bundleIdentifier = "com.spotify.client",
                                              .bundlePath = bundle.toLocalFile().toStdString(),
                                              .localizedName = "Spotify"}});
    s.automationConsent["com.spotify.client"] = platform::kAutomationAllowed;
  });
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();
  dock::testing::ScreenPresenters presenters(scene, noRenderers());
  platform::StandInAppleEvents events(scene.system.desktop.automation());
  LivePlayerFeeds feeds({.applications = scene.system.desktop.runningApplications(),
                         .events = events,
                         .motion = scene.system.desktop.motion(),
                         .clock = scene.system.clock,
                         .network = network,
                         .notifications = scene.system.desktop.notifications(),
                         .period = std::chrono::milliseconds(100)});
  PlayerFeed& feed = feeds.forPlayer(MusicPlayer::spotify);
  {
    DockCustomTiles tiles(presenters.services, feeds);
    LocalApp app{.id = QUuid::createUuid(), .url = bundle, .bundleID = "com.spotify.client"};
    app.playback = PlayerOptions{};
    app.playback->template_ = CoverTemplate::turntable;
    tiles.configure({app});
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed.status() == "Connected"; }, 10'000)) << feed.status();

    PlayerOptionsEditor editor(*app.playback, feed, [](const PlayerOptions&) {});
    PlayerInspector inspector(editor, MusicPlayer::spotify, [](const std::string&) {});
    inspector.refreshStatus();
    EXPECT_EQ(inspector.status()->text(), QStringLiteral("Connected"));

    // The sidebar's thumbnail of the app shows the same live tile, not its idle icon.
    QImage idle(40, 40, QImage::Format_ARGB32_Premultiplied);
    idle.fill(Qt::green);
    PlayerPreview thumbnail(idle, false, editor, 40);
    thumbnail.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&thumbnail));
    const QImage shown = thumbnail.grab().toImage();
    QDir().mkpath(QStringLiteral(KD_TEST_ARTIFACTS));
    shown.save(QStringLiteral(KD_TEST_ARTIFACTS "/player-sidebar-thumbnail.png"));
    EXPECT_GT(count(shown, shown.rect(), kLeft), 40) << "the cover's red half";
    EXPECT_GT(count(shown, shown.rect(), kRight), 40) << "the cover's blue half";
    EXPECT_EQ(count(shown, shown.rect(), Qt::green), 0);

    scene.run(0.2);
    const dock::DockArtworkPanel& panel = tiles.tile(app.id)->dockPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, 10'000));
    const QRect disc = dock::testing::onScreen(panel.artworkScreenFrame(), presenters.clock.primaryTop());
    // The cover arrives over the network and a loaded machine may take a while to draw it.
    const int enough = disc.width() * disc.height() / 20;
    QImage first;
    const bool drawn = QTest::qWaitFor(
        [&] {
          first = dock::testing::grabScreen("player-disc.png");
          return count(first, disc, kLeft) > enough && count(first, disc, kRight) > enough;
        },
        10'000);
    EXPECT_TRUE(drawn) << "the cover's red and blue halves on the disc";

    // A quarter of a second on, the disc has turned.
    QTest::qWait(250);
    scene.run(0.25);
    QImage later;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          later = dock::testing::grabScreen("player-disc-turned.png");
          return first.copy(disc) != later.copy(disc);
        },
        10'000));

    tiles.configure({});
    presenters.clock.stopDisplayClocks();
  }
  feeds.forPlayer(MusicPlayer::spotify).configure(std::nullopt);
  QThreadPool::globalInstance()->waitForDone();
}

}  // namespace
}  // namespace kd
