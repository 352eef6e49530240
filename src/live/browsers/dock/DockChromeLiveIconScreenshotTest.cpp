// Chrome's live icon end to end on a virtual X display with a compositing manager: the
// stand-in Chrome, a child process, answers the loading probe over its Apple-event
// socket, and the orb drawn by the real renderer turns in the real overlay windows over
// the stand-in Dock's Chrome tile. The picture is kept as a test artifact.
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/PanelShots.h"
#include "dock/testing/ScreenPresenters.h"
#include "live/browsers/dock/DockChromeLiveIcon.h"
#include "live/browsers/render/ChromeOrb.h"
#include "live/browsers/testing/ChromeScene.h"
#include "live/browsers/testing/FakeChromeProcess.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopState;

TEST(DockChromeLiveIcon, ScreenshotOfTheOrbTurningOverTheStandInDockWhileChromeLoads) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  dock::testing::OverlayScene scene;
  testing::FakeChromeProcess chrome;
  chrome.answer("false");
  const std::string chromePath = testing::installChrome(scene.folder);
  scene.change([&](DesktopState& s) {
    s.trusted = true;
    s.automationConsent["com.google.Chrome"] = platform::kAutomationAllowed;
    AXNode& list = s.applications.at(0).element->children.at(0);
    list.set("AXFrame", QRectF(0, 700, 400, 80));
    list.children.resize(2);
    list.children.at(0).set("AXFrame", QRectF(10, 708, 64, 64));
    list.children.at(1).set("AXFrame", QRectF(80, 708, 64, 64));
    list.children.push_back(testing::chromeTile(chromePath, QRectF(150, 708, 64, 64)));
    s.applications.push_back(testing::runningChrome(chrome.pid(), chromePath));
  });
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();

  Renderers renderers;
  renderers.live.chromeOrb = [](const QImage& artwork) {
    auto orb = std::make_shared<const ChromeOrb>(artwork);
    return [orb](double time) { return orb->image(time); };
  };
  dock::testing::ScreenPresenters presenters(scene, renderers);
  dock::DockOverlayClock& clock = presenters.clock;
  DockChromeLiveIcon live(presenters.services, QUrl::fromLocalFile(QString::fromStdString(chromePath)), false, true, {},
                          std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return live.activity() == ChromeActivity::idle; }, 5000));
  const dock::DockArtworkPanel& panel = *live.panels().at(0);
  EXPECT_FALSE(panel.tracking()) << "nothing of ours shows while no page loads";

  chrome.answer("true");
  // Within one poll of the real timer; the bound is generous for a loaded machine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return live.spins(); }, 5000));
  const dock::testing::PanelShots shots{scene, clock, panel};
  // Passes of the overlay clock a frame apart from `time`.
  const auto settle = [&](double time) { shots.settleAt(time, 1.0 / 30); };
  settle(3000.2);
  ASSERT_TRUE(panel.isVisible());
  const QImage first = shots.grab("chrome-orb-loading.png");
  // Chrome's blue centre over the grey stand-in tile.
  const QColor centre = first.pixelColor(first.width() / 2, first.height() / 2);
  EXPECT_GT(centre.blue(), 180);
  EXPECT_LT(centre.red(), 80);
  settle(3000.7);
  EXPECT_NE(shots.grab("chrome-orb-later.png"), first) << "the ring turned";
}

}  // namespace
}  // namespace kd
