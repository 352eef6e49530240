// The Messages live icon end to end on a virtual X display with a compositing manager:
// the stand-in desktop's typing row and unread count reach the real overlay windows
// over the stand-in Dock. The picture is kept as a test artifact.
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenPresenters.h"
#include "dock/testing/ScreenShot.h"
#include "live/messages/dock/DockMessagesTiles.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

TEST(DockMessagesTiles, ScreenshotOfTypingDotsAndAnArrivalOverTheStandInDock) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  dock::testing::OverlayScene scene;
  const std::string messagesPath = scene.folder.file("System/Applications/Messages.app");
  scene.folder.write("System/Applications/Messages.app/Contents/MacOS/Messages", "#!/bin/sh\n");
  scene.folder.write("System/Applications/Messages.app/Contents/Info.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>CFBundleIdentifier</key><string>com.apple.MobileSMS</string>"
                     "<key>CFBundleExecutable</key><string>Messages</string></dict></plist>");
  scene.folder.write(
      "System/iOSSupport/System/Library/AccessibilityBundles/ChatKitFramework.axbundle/Contents/"
      "Resources/en.lproj/Accessibility.strings",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>contact.typing.message</key><string>Someone is typing</string></dict></plist>");
  const auto setBadge = [&](const std::string& badge) {
    scene.change([&](DesktopState& s) {
      AXNode& list = dock::testing::layDockTiles(s);
      list.children.resize(2);
      AXNode tile;
      tile.set("AXRole", std::string("AXDockItem"));
      tile.set("AXSubrole", std::string("AXApplicationDockItem"));
      tile.set("AXTitle", std::string("Messages"));
      tile.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(messagesPath + "/")));
      tile.set("AXFrame", QRectF(150, 708, 64, 64));
      tile.set("AXStatusLabel", badge);
      list.children.push_back(tile);
      std::erase_if(s.applications, [](const DesktopApplication& a) { return a.application.pid == 300; });
      AXNode typing;
      typing.set("AXDescription", std::string("Someone is typing"));
      AXNode transcript;
      transcript.set("AXIdentifier", std::string("TranscriptCollectionView"));
      transcript.children = {typing};
      AXNode window;
      window.children = {transcript};
      AXNode messages;
      messages.children = {window};
      messages.references.push_back({"AXMainWindow", {{0}}, false});
      s.applications.push_back(DesktopApplication{{300, "com.apple.MobileSMS", messagesPath, "Messages"}, messages});
    });
  };
  setBadge("0");
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();

  const Renderers renderers;
  dock::testing::ScreenPresenters presenters(scene, renderers);
  dock::DockOverlayClock& clock = presenters.clock;
  DockMessagesTiles tiles(presenters.services);
  QSignalSpy arrivals(&tiles, &DockMessagesTiles::arrivalStartChanged);
  tiles.configure(MessagesOptions{});
  // The first read starts at once; the bound is generous for a loaded machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tiles.activity() == ConversationActivity::typing; }, 5000));

  clock.update(scene.now());
  const dock::DockArtworkPanel& panel = *tiles.panels().at(0);
  ASSERT_TRUE(panel.isVisible());
  // The 64-point tile at (150, 708) on version 26: 0.94 × 64 + 2 = 62.16 → 62 points.
  EXPECT_EQ(panel.artworkScreenFrame().size(), QSizeF(62, 62));
  QTest::qWait(500);

  const QRect onScreen = dock::testing::onScreen(panel.artworkScreenFrame(), clock.primaryTop());
  const QImage shot = dock::testing::grabScreen("messages-typing.png");
  const QImage tileAlone = shot.copy(onScreen);
  // The middle dot sits at half the width, 51 % up; the tile shows around the dots.
  const QPoint dot(onScreen.width() / 2, qRound(onScreen.height() * (1 - 0.512)));
  const QColor beside = tileAlone.pixelColor(4, onScreen.height() / 2);
  EXPECT_NE(tileAlone.pixelColor(dot), beside) << "a dot over the tile";
  EXPECT_NE(beside, QColor(Qt::black)) << "the stand-in tile shows through";

  // 0 → 1 unread: one hop, shared by both panels.
  setBadge("1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiles.arrivalStart().has_value(); }, 5000));
  EXPECT_EQ(arrivals.count(), 1);
  scene.system.clock.set(*tiles.arrivalStart() + 0.2 * 0.85);
  tiles.refresh(0);
  tiles.refresh(1);
  EXPECT_GT(tiles.picture(0)->nativeLift, 0);
  EXPECT_EQ(tiles.picture(1)->nativeLift, tiles.picture(0)->nativeLift);

  tiles.configure(std::nullopt);
}

}  // namespace
}  // namespace kd
