// The Mail live icon on a real Linux dock: a Plank of the test's own on a private bus
// places the application's tile, and the application announces its unread count as a
// launcher entry. Skipped where dbus-daemon is not installed.
#include "dock/DockRendering.h"
#include "dock/NativeTileContext.h"
#include "dock/testing/OverlayScene.h"
#include "live/mail/DockMailActivityTiles.h"
#include "live/mail/MailTileState.h"
#include "live/mail/artwork/MailArtwork.h"
#include "platform/RealDockFollower.h"
#include "testing/FakePlank.h"
#include "testing/PrivateBus.h"

#include "artwork/compositor/Renderers.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace kd {
namespace {

constexpr int kLauncherPatienceMs = 8000;

TEST(LauncherBadgeMail, ALauncherEntryCountIsTheMailIconsUnreadCount) {
  if (!testing::PrivateBus::installed()) GTEST_SKIP() << "needs dbus-daemon";
  testing::PrivateBus bus;
  ASSERT_TRUE(bus.start());
  dock::testing::OverlayScene scene;
  const std::string app = scene.folder.write("applications/org.example.Mailer.desktop",
                                             "[Desktop Entry]\nType=Application\nName=Mailer\nExec=true\n");
  testing::FakePlank plank;
  plank.items = {{QUrl::fromLocalFile(QString::fromStdString(app)).toString(), QPoint(200, 500)}};
  ASSERT_TRUE(plank.start(bus.service));

  // The follower's pauses run on the machine's time; the scene's clock stays the test's.
  platform::SystemClock followerClock;
  platform::RealDockFollower::Options options;
  options.settings = [] { return platform::PlankSettings{}; };
  options.useX11 = false;
  options.followSeconds = 0.05;
  platform::RealDockFollower follower(scene.system.desktop, followerClock, bus.program, options);

  Renderers renderers;
  DockRendering rendering{false, scene.defaults};
  NativeTileContext nativeTiles{rendering, {}, {}, {}, {}, {}, {}};
  PresenterServices services{scene.system.system, nativeTiles, rendering, scene.defaults, renderers, scene.clock};
  DockMailActivityTiles tiles{services, MailArtwork::shared(), {.pollPause = 0.02, .composingPause = 0.01}};
  MailActivityTiles::Target mail;
  mail.url = QUrl::fromLocalFile(QString::fromStdString(app));
  mail.mail = MailOptions{};
  tiles.configure({mail});

  const auto countBecomes = [&](std::int64_t expected) {
    QElapsedTimer patience;
    patience.start();
    QSignalSpy polled(&tiles, &DockMailActivityTiles::polled);
    while (patience.elapsed() < kLauncherPatienceMs) {
      const MailTileState* state = tiles.state(app);
      if (state && state->count == expected) return true;
      polled.wait(100);
    }
    return false;
  };
  auto mailer = std::make_optional(QDBusConnection::connectToBus(bus.address, "kd-test-mailer"));
  const auto announce = [&](const QVariantMap& properties) {
    QDBusMessage update =
        QDBusMessage::createSignal("/org/example/Mailer", "com.canonical.Unity.LauncherEntry", "Update");
    update << QString("application://org.example.Mailer.desktop") << properties;
    ASSERT_TRUE(mailer->send(update));
  };

  ASSERT_TRUE(countBecomes(0)) << "the tile shows no badge yet";
  announce({{"count", qint64(7)}, {"count-visible", true}});
  EXPECT_TRUE(countBecomes(7));
  announce({{"count-visible", false}});
  EXPECT_TRUE(countBecomes(0));
  announce({{"count-visible", true}});
  EXPECT_TRUE(countBecomes(7)) << "the count was kept while hidden";
  mailer.reset();  // the last reference, so that the connection closes
  QDBusConnection::disconnectFromBus("kd-test-mailer");
  EXPECT_TRUE(countBecomes(0)) << "the sender left the bus";
}

}  // namespace
}  // namespace kd
