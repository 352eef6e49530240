// A scripted Command-Tab on the stand-in desktop, on a virtual X display with a
// compositing manager: the switcher panel's artwork lands exactly on the stand-in
// switcher's button square. The picture is kept as a test artifact.
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenShot.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "platform/widgets/StandInDockWindow.h"
#include "switcher/SwitcherSceneFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

const QColor kSwitcherArtwork(200, 60, 150);

struct OpaqueSwitcherArtwork final : PanelArtwork {
  void paint(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, kSwitcherArtwork); }
};

TEST(SwitcherOverlay, ScreenshotOfAScriptedGestureOverTheStandInSwitcher) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  testing::OverlayScene scene;
  scene.change([](platform::DesktopState& s) {
    testing::layDockTiles(s);
    platform::StandInSwitcher switcher;
    for (const char* title : {"Finder", "Safari", "Mail"}) {
      switcher.buttons.push_back(
          switcher::testing::switcherButton(title, switcher::testing::buttonFrame(switcher.buttons.size())));
    }
    switcher.frame = QRectF(90, 340, 340, 120);
    switcher.window = 40;
    s.switcher = switcher;
  });
  platform::StandInDockWindow dock(scene.system.desktop);
  dock.refresh();
  QtScreens screens;
  OpaqueSwitcherArtwork artwork;
  DockOverlayClock clock(OverlayServices{scene.system.system.desktop, scene.system.clock, screens, scene.alignment,
                                         OverlayWindow::maker(scene.system.compositing), &scene.defaults},
                         std::make_unique<testing::ManualLink>());
  DockArtworkPanel panel(clock, "/Applications/Safari.app", artwork, PanelSurface::switcher, 1, 0, [](bool) {});
  panel.track();
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.shortcuts().tapAvailable(); }, 5000));

  // Command goes down: the pass readies the panel; then Tab opens the switcher.
  const auto post = [&](const platform::InputEvent& event) {
    scene.system.desktop.postEvent(event);
    clock.shortcuts().waitForTap();
    QCoreApplication::processEvents();
  };
  post({platform::InputEvent::Type::flagsChanged, 55, platform::kCommandModifier, {}});
  clock.update(scene.now());
  EXPECT_FALSE(panel.isVisible());
  post({platform::InputEvent::Type::keyDown, 48, platform::kCommandModifier, {}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, 5000));
  QTest::qWait(500);

  const QRect button = switcher::testing::buttonFrame(1).toRect();  // Qt's global coordinates
  const QImage shot = testing::grabScreen("switcher-panel.png", QRect(60, 300, 420, 200));

  EXPECT_EQ(shot.pixelColor(button.center()), kSwitcherArtwork);
  EXPECT_EQ(shot.pixelColor(button.topLeft()), kSwitcherArtwork);
  EXPECT_EQ(shot.pixelColor(button.bottomRight()), kSwitcherArtwork);
  // Just outside the square: the stand-in switcher, not the artwork, and not black.
  for (const QPoint outside :
       {button.topLeft() - QPoint(2, 0), button.bottomRight() + QPoint(2, 0), button.topLeft() - QPoint(0, 2)}) {
    EXPECT_NE(shot.pixelColor(outside), kSwitcherArtwork) << outside.x() << "," << outside.y();
    EXPECT_NE(shot.pixelColor(outside), QColor(Qt::black)) << outside.x() << "," << outside.y();
  }

  // Letting go of Command takes the artwork away with the switcher.
  post({platform::InputEvent::Type::flagsChanged, 55, 0, {}});
  EXPECT_FALSE(panel.windowShown());

  panel.hide();
}

}  // namespace
}  // namespace kd::dock
