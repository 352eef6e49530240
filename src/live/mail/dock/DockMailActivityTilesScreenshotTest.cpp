// The badge effect end to end on a virtual X display with a compositing manager: a fire
// target whose stand-in Dock tile shows "5" gets, within one poll, real overlay windows
// over the tile whose view measures the badge and paints flames around it. The screen
// and the view's picture are kept as test artifacts.
#include "artwork/compositor/Renderers.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenPresenters.h"
#include "dock/testing/ScreenShot.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/dock/DockMailActivityTiles.h"
#include "live/mail/render/MailTileView.h"
#include "platform/widgets/StandInDockWindow.h"
#include "shaders/ScaledAboutCenter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopState;

TEST(DockMailActivityTiles, ScreenshotOfFireAroundAStandInDockBadge) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  dock::testing::OverlayScene scene;
  scene.change([&](DesktopState& s) {
    AXNode& list = s.applications.at(0).element->children.at(0);
    list.set("AXFrame", QRectF(0, 700, 400, 80));
    list.children.at(0).set("AXFrame", QRectF(110, 708, 64, 64));
    list.children.at(0).set("AXStatusLabel", std::string("5"));
    list.children.at(1).set("AXFrame", QRectF(250, 708, 64, 64));
  });
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();

  const Renderers renderers;
  dock::testing::ScreenPresenters presenters(scene, renderers);
  dock::DockOverlayClock& clock = presenters.clock;
  DockMailActivityTiles tiles(presenters.services, MailArtwork::shared());
  MailActivityTiles::Target target;
  target.url = QUrl::fromLocalFile(QStringLiteral("/Applications/Safari.app"));
  target.badge.effect = BadgeEffect::fire;
  QSignalSpy polled(&tiles, &DockMailActivityTiles::polled);
  tiles.configure({target});
  // The first pass of the poll loop shows the panels (a generous bound: the read runs on
  // a loaded machine).
  ASSERT_TRUE(polled.wait(5000));
  const auto panels = tiles.panels("/Applications/Safari.app");
  ASSERT_EQ(panels.size(), 2U);

  for (int i = 0; i < 45; ++i) {
    scene.system.clock.set(scene.now() + 1.0 / 30);
    clock.update(scene.now());
    QTest::qWait(20);
  }
  const dock::DockArtworkPanel& panel = *panels.at(0);
  ASSERT_TRUE(panel.isVisible());
  const MailTileView& view = *tiles.view("/Applications/Safari.app", 0);
  EXPECT_TRUE(view.badgeRect()) << "the panel measured the badge";
  EXPECT_GT(view.fireHeat, 0.5);
  QTest::qWait(300);

  const QRectF square = panel.artworkScreenFrame();
  const QImage shot = dock::testing::grabScreen("badge-fire.png", QRect(0, 600, 420, 200));

  // On screen, flames rise above the badge: the view's plate, placed in the panel's
  // artwork area (screen frames run y up from the bottom of the primary screen).
  const QRectF area = scaledAboutCenter(square, MailTileView::canvasScale);
  const double top = QGuiApplication::primaryScreen()->geometry().height() - area.bottom();
  const QRectF plate = view.badgeRect()->translated(area.left(), top);
  const double h = plate.height();
  const QRect above = QRectF(plate.left() - h / 2, plate.top() - h, plate.width() + h, 1.3 * h)
                          .toAlignedRect()
                          .intersected(shot.rect());
  int onScreen = 0;
  for (int y = above.top(); y <= above.bottom(); ++y)
    for (int x = above.left(); x <= above.right(); ++x) {
      // Orange to yellow: neither the Dock's red plate, nor its white count, nor the grey.
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 100 && c.blue() < c.green() - 40) ++onScreen;
    }
  EXPECT_GT(onScreen, 20) << "flames above the badge on screen";

  // The panel's view, painted at its size on screen, has flames: warm pixels around the
  // badge, outside the Dock's plate.
  const double side = square.width() * MailTileView::canvasScale;
  QImage painted(qRound(side), qRound(side), QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::transparent);
  {
    QPainter p(&painted);
    view.paint(p, QRectF(0, 0, side, side));
  }
  painted.save(QStringLiteral(KD_TEST_ARTIFACTS "/badge-fire-view.png"));
  int flames = 0;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) {
      const QColor c = painted.pixelColor(x, y);
      if (c.alpha() > 60 && c.red() > 180 && c.red() > c.blue() + 60 && !view.badgeRect()->contains(x, y)) ++flames;
    }
  EXPECT_GT(flames, 20) << "flames around the badge";

  tiles.configure({});
}

}  // namespace
}  // namespace kd
