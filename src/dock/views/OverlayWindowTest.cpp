#include "dock/views/OverlayWindow.h"

#include "dock/overlay/DockBadge.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenShot.h"
#include "dock/views/QtScreens.h"
#include "platform/desktop/CompositingStandIn.h"
#include "platform/desktop/PrimaryScreenOrigin.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

const QColor kArtwork(30, 160, 90);

struct OpaqueArtwork final : PanelArtwork {
  void paint(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, kArtwork); }
};

TEST(OverlayWindow, TheBadgeHoleLetsTheDocksBadgeThroughByPixels) {
  OpaqueArtwork artwork;
  const QSizeF view(64, 64);
  const auto paintWith = [&](double offset) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double width = badgeLabelWidth("3", 0.21 * 64);
    paintOverlay(painter, artwork, QRectF(QPointF(), view), badgeHole(width, view, 1, offset));
    return image;
  };
  const struct {
    QPoint at;
    int alpha;  // without and with an offset of 5
    int lowered;
  } pixels[] = {
      {{51, 11}, 0, 0},      // the capsule, 0.4 × 64 high at the top right
      {{51, 27}, 255, 0},    // just below it, inside it once lowered
      {{20, 11}, 255, 255},  // left of it
      {{39, 1}, 255, 255},   // the capsule's rounded corner
      {{10, 50}, 255, 255},
  };
  const QImage plain = paintWith(0), lowered = paintWith(5);
  for (const auto& p : pixels) {
    EXPECT_EQ(qAlpha(plain.pixel(p.at)), p.alpha) << p.at.x() << "," << p.at.y();
    EXPECT_EQ(qAlpha(lowered.pixel(p.at)), p.lowered) << p.at.x() << "," << p.at.y() << " lowered";
  }
}

// An opaque square in a translucent frame, which a window without a compositing manager
// cannot show.
struct FramedArtwork final : PanelArtwork {
  void paint(QPainter& painter, const QRectF& rect) override {
    painter.fillRect(rect.adjusted(-8, -8, 8, 8), QColor(255, 255, 255, 60));
    painter.fillRect(rect, kArtwork);
  }
};

// Without a compositing manager the window is clipped to its artwork before it first
// shows and on every frame after (here a badge hole cut out); a manager that starts takes
// the clip away, and one that stops brings it back.
TEST(OverlayWindow, WithoutACompositingManagerTheWindowIsClippedToItsArtwork) {
  platform::CompositingStandIn compositing;
  compositing.set(false);
  FramedArtwork artwork;
  OverlayWindow window(artwork, compositing);
  window.setGlobalFrame(QRect(100, 100, 64, 64));
  window.placeArtwork(QRectF(16, 16, 32, 32));
  const QRegion square(16, 16, 32, 32);
  window.orderFront();
  const WId id = window.winId();
  EXPECT_EQ(compositing.shape(id), square) << "before the window maps";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QRectF hole(20, 0, 12, 8);
  window.setBadgeHole(hole);
  EXPECT_TRUE(QTest::qWaitFor([&] { return compositing.shape(id) != square; }));
  const std::optional<QRegion> holed = compositing.shape(id);
  ASSERT_TRUE(holed);
  EXPECT_FALSE(holed->contains(QPoint(42, 20))) << "the hole's middle";
  EXPECT_TRUE(holed->contains(QPoint(20, 40)));
  EXPECT_TRUE(square.contains(holed->boundingRect()));

  compositing.set(true);
  EXPECT_EQ(compositing.shape(id), std::nullopt);
  compositing.set(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return compositing.shape(id) == holed; }));
}

// On a virtual X display with a compositing manager: the artwork covers exactly the
// computed square on the stand-in tile, the tile shows around it, and the pointer over
// the artwork is over the window beneath.
TEST(OverlayWindow, ScreenshotOfAPanelOverItsStandInTile) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  testing::OverlayScene scene;
  scene.change([](platform::DesktopState& s) { testing::layDockTiles(s); });
  platform::StandInDockWindow dock(scene.system.desktop);
  dock.refresh();
  QtScreens screens;
  OpaqueArtwork artwork;
  std::vector<OverlayWindow*> windows;
  DockOverlayClock clock(OverlayServices{scene.system.system.desktop, scene.system.clock, screens, scene.alignment,
                                         [&](PanelArtwork& a) {
                                           auto window = std::make_unique<OverlayWindow>(a, scene.system.compositing);
                                           windows.push_back(window.get());
                                           return window;
                                         }},
                         std::make_unique<testing::ManualLink>());
  DockArtworkPanel panel(clock, "/Applications/Safari.app", artwork, PanelSurface::dock, 1, 0, [](bool) {});
  panel.track();
  clock.update(scene.now());
  ASSERT_TRUE(panel.isVisible());
  QTest::qWait(500);

  const QRect onScreen = testing::onScreen(panel.artworkScreenFrame(), clock.primaryTop());
  const QImage shot = testing::grabScreen("overlay-panel.png");

  EXPECT_EQ(shot.pixelColor(onScreen.center()), kArtwork);
  EXPECT_EQ(shot.pixelColor(onScreen.topLeft() + QPoint(4, onScreen.height() - 4)), kArtwork);
  // The tile around the square, and beside it, is the stand-in Dock's.
  EXPECT_NE(shot.pixelColor(onScreen.left() - 1, onScreen.center().y()), kArtwork);
  EXPECT_NE(shot.pixelColor(onScreen.left() - 1, onScreen.center().y()), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(onScreen.right() + 2, onScreen.bottom() + 2), kArtwork);
  EXPECT_NE(shot.pixelColor(300, 740), QColor(Qt::black));  // the clear strip shows what lies below
  // The X server finds the stand-in Dock beneath the click-through window: on X11, Qt asks
  // it, walking down from the root with TranslateCoordinates, which skips windows whose
  // input shape leaves the point out.
  EXPECT_EQ(QGuiApplication::topLevelAt(onScreen.center()), dock.windowHandle());

  panel.hide();
}

TEST(QtScreens, FramesMeasureFromThePrimaryScreensBottomLeftWhereverQtPlacesIt) {
  const struct {
    const char* name;
    QRect primary, screen;
    QRectF frame;
  } cases[] = {
      {"the primary itself at Qt's origin", {0, 0, 1440, 900}, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
      {"the primary itself away from it", {1000, 200, 1440, 1100}, {1000, 200, 1440, 1100}, {0, 0, 1440, 1100}},
      {"left of the primary, tops aligned", {1000, 0, 1440, 900}, {0, 0, 1000, 800}, {-1000, 100, 1000, 800}},
      {"above and left of the primary", {1000, 200, 1440, 1100}, {0, 0, 1000, 800}, {-1000, 500, 1000, 800}},
      {"below the primary", {1000, 200, 1440, 1100}, {1000, 1300, 1440, 900}, {0, -900, 1440, 900}},
  };
  for (const auto& c : cases) EXPECT_EQ(screenFrame(c.screen, c.primary), c.frame) << c.name;
}

// Run with Qt's primary screen at (1000, 200) (kd_dock_views_primary_away_from_origin):
// the panel's window and the stand-in Dock land where they would with the primary screen
// at Qt's origin, moved by the primary screen's offset.
TEST(OverlayWindow, APanelFollowsItsTileWithThePrimaryScreenAwayFromTheOrigin) {
  const QPoint origin = platform::primaryScreenOrigin();
  if (origin.isNull()) GTEST_SKIP() << "needs Qt's primary screen away from the origin";
  const QSize primary = QGuiApplication::primaryScreen()->geometry().size();

  // The same scene with the primary screen at the origin, on recording windows.
  testing::OverlayScene reference;
  reference.screens.list = {{QRectF(QPointF(), primary), 1, 60}};
  auto recorded = reference.safariPanel();
  recorded->track();
  reference.clock.update(reference.now());
  ASSERT_TRUE(recorded->isVisible());

  testing::OverlayScene scene;
  QtScreens screens;
  ASSERT_EQ(screens.screens().front().frame, QRectF(QPointF(), primary));
  OpaqueArtwork artwork;
  std::vector<OverlayWindow*> windows;
  DockOverlayClock clock(OverlayServices{scene.system.system.desktop, scene.system.clock, screens, scene.alignment,
                                         [&](PanelArtwork& a) {
                                           auto window = std::make_unique<OverlayWindow>(a, scene.system.compositing);
                                           windows.push_back(window.get());
                                           return window;
                                         }},
                         std::make_unique<testing::ManualLink>());
  DockArtworkPanel panel(clock, "/Applications/Safari.app", artwork, PanelSurface::dock, 1, 0, [](bool) {});
  panel.track();
  clock.update(scene.now());
  ASSERT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.artworkScreenFrame(), recorded->artworkScreenFrame());
  EXPECT_EQ(windows.at(0)->geometry(), reference.windows.at(0)->frame.translated(origin));
  // Safari's tile, at (10, 1008) from the primary screen's top left, lies in the window.
  EXPECT_TRUE(windows.at(0)->geometry().contains(QPoint(42, 1040) + origin));

  // The pointer over the tile, as Qt reports it, is over the artwork.
  scene.system.desktop.setPointerSource(platform::pointerFromPrimaryScreen);
  QCursor::setPos(QPoint(42, 1040) + origin);
  EXPECT_TRUE(panel.pointerOverArtwork());
  QCursor::setPos(QPoint(42, 900) + origin);
  EXPECT_FALSE(panel.pointerOverArtwork());

  platform::StandInDockWindow dock(scene.system.desktop);
  dock.refresh();
  const platform::AXRead listFrame =
      scene.system.desktop.accessibility().copyAttribute(scene.clock.readDockLists().at(0), "AXFrame");
  ASSERT_TRUE(listFrame.as<QRectF>());
  EXPECT_EQ(dock.geometry().topLeft(), listFrame.as<QRectF>()->toAlignedRect().topLeft() + origin);
  panel.hide();
}

}  // namespace
}  // namespace kd::dock
