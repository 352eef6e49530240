// The Mail live icon on a real Linux dock: a Plank of the test's own on a private bus
// places the application's tile, and the application announces its unread count as a
// launcher entry. Skipped where dbus-daemon is not installed.
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/testing/LauncherEntryScene.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/dock/DockMailActivityTiles.h"
#include "live/mail/tiles/MailTileState.h"

#include "artwork/compositor/Renderers.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(LauncherBadgeMail, ALauncherEntryCountIsTheMailIconsUnreadCount) {
  if (!testing::PrivateBus::installed()) GTEST_SKIP() << "needs dbus-daemon";
  dock::testing::LauncherEntryScene dock("org.example.Mailer.desktop", "Mailer");
  ASSERT_TRUE(dock.start());
  dock::testing::OverlayScene& scene = dock.scene;

  Renderers renderers;
  DockRendering rendering{false, scene.defaults};
  NativeTileContext nativeTiles{rendering, {}, {}, {}, {}, {}, {}};
  PresenterServices services{scene.system.system, nativeTiles, rendering, scene.defaults, renderers, scene.clock};
  DockMailActivityTiles tiles{services, MailArtwork::shared(), {.pollPause = 0.02, .composingPause = 0.01}};
  MailActivityTiles::Target mail;
  mail.url = QUrl::fromLocalFile(QString::fromStdString(dock.app));
  mail.mail = MailOptions{};
  tiles.configure({mail});

  const auto countBecomes = [&](std::int64_t expected) {
    QSignalSpy polled(&tiles, &DockMailActivityTiles::polled);
    return dock.becomes(
        [&] {
          const MailTileState* state = tiles.state(dock.app);
          return state && state->count == expected;
        },
        [&] { polled.wait(100); });
  };

  ASSERT_TRUE(countBecomes(0)) << "the tile shows no badge yet";
  ASSERT_TRUE(dock.announce({{"count", qint64(7)}, {"count-visible", true}}));
  EXPECT_TRUE(countBecomes(7));
  ASSERT_TRUE(dock.announce({{"count-visible", false}}));
  EXPECT_TRUE(countBecomes(0));
  ASSERT_TRUE(dock.announce({{"count-visible", true}}));
  EXPECT_TRUE(countBecomes(7)) << "the count was kept while hidden";
  dock.leave();
  EXPECT_TRUE(countBecomes(0)) << "the sender left the bus";
}

}  // namespace
}  // namespace kd
