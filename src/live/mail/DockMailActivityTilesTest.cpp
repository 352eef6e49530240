#include "live/mail/DockMailActivityTiles.h"

#include "artwork/compositor/PngData.h"
#include "artwork/compositor/Renderers.h"
#include "dock/DockArtworkPanel.h"
#include "dock/DockRendering.h"
#include "dock/NativeTileContext.h"
#include "dock/testing/OverlayScene.h"
#include "live/mail/MailTileState.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/render/MailTileView.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace kd {
namespace {

constexpr const char* kSafari = "/Applications/Safari.app";

// The smallest target that gives a tile something to show: a fire effect and the count from which
// it burns.
MailActivityTiles::Target fireOn(const char* path, std::int64_t threshold = 1) {
  MailActivityTiles::Target target;
  target.url = QUrl::fromLocalFile(QString::fromUtf8(path));
  target.badge.effect = BadgeEffect::fire;
  target.badge.threshold = threshold;
  return target;
}

// The stand-in Dock with Safari's tile showing "3"; reads every 20 ms.
class DockMailActivityTilesTest : public ::testing::Test {
 protected:
  void label(const std::string& text) {
    scene.change([&](platform::DesktopState& s) { scene.safariTile(s).set("AXStatusLabel", text); });
  }
  // Waits up to two seconds for a poll to finish after this call. The spy is new each time, so
  // earlier polls don't count, and false means that none came.
  bool nextPoll() {
    QSignalSpy polled(&tiles, &DockMailActivityTiles::polled);
    return polled.wait(2000);
  }

  // Declared first because the members below are built from its services, defaults and clock, and
  // destroyed last for the same reason.
  dock::testing::OverlayScene scene;
  Renderers renderers;
  DockRendering rendering{false, scene.defaults};
  NativeTileContext nativeTiles{rendering, {}, {}, {}, {}, {}, {}};
  PresenterServices services{scene.system.system, nativeTiles, rendering, scene.defaults, renderers, scene.clock};
  DockMailActivityTiles tiles{services, MailArtwork::shared(), {.pollPause = 0.02, .composingPause = 0.01}};
};

TEST_F(DockMailActivityTilesTest, ConfigureKeepsOnlyTargetsWithSomethingToShow) {
  // A target with the effect off and nothing else set asks for nothing, so it gets no tile and
  // starts no polling.
  MailActivityTiles::Target off = fireOn(kSafari);
  off.badge.effect = BadgeEffect::off;
  tiles.configure({off});
  EXPECT_EQ(tiles.tileCount(), 0U);
  EXPECT_FALSE(tiles.polling());

  tiles.configure({fireOn(kSafari)});
  EXPECT_EQ(tiles.tileCount(), 1U);
  EXPECT_TRUE(tiles.polling());
  EXPECT_TRUE(tiles.panels(kSafari).empty()) << "nothing is shown before a poll";

  // An empty list is the way to stop: it removes the tile and ends the polling.
  tiles.configure({});
  EXPECT_EQ(tiles.tileCount(), 0U);
  EXPECT_FALSE(tiles.polling());
}

TEST_F(DockMailActivityTilesTest, ABadgeAboveTheThresholdHeatsTheTileWithinOnePoll) {
  tiles.configure({fireOn(kSafari)});
  ASSERT_TRUE(nextPoll());
  const MailTileState* state = tiles.state(kSafari);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->count, 3);
  // With a count of 3 and a threshold of 1 this comes to 0.48 × log10(2) + 0.28, about 0.424.
  EXPECT_NEAR(state->heat, 0.48 * std::log10(2 * 0.5 + 1) + 0.28, 1e-9);
  const auto panels = tiles.panels(kSafari);
  // One panel for the Dock and one for the app switcher, in that order; the checks below rely on
  // index 0 being the Dock's.
  ASSERT_EQ(panels.size(), 2U);
  EXPECT_EQ(panels[0]->surface(), dock::PanelSurface::dock);
  EXPECT_EQ(panels[1]->surface(), dock::PanelSurface::switcher);
  EXPECT_TRUE(panels[0]->tracking());
  EXPECT_EQ(panels[0]->refreshRate(), 30);
  EXPECT_EQ(tiles.nextPause(), 0.02);
  // The Dock panel's artwork is 1.65 times its tile, centred on it.
  scene.run(0.1);
  ASSERT_TRUE(panels[0]->isVisible());
  const QRectF tile = panels[0]->artworkScreenFrame();
  const dock::testing::RecordingWindow* window = scene.windows.front();
  EXPECT_NEAR(window->artwork.width(), tile.width() * 1.65, 0.01);
  EXPECT_NEAR(window->artwork.height(), tile.height() * 1.65, 0.01);
  // The artwork's rectangle is relative to its window, so the window's corner is added to get a
  // point on the screen.
  const QPointF centre = window->frame.topLeft() + window->artwork.center();
  // Screen frames run y up from the primary screen's bottom.
  EXPECT_NEAR(centre.x(), tile.center().x(), 0.5);
  EXPECT_NEAR(centre.y(), scene.clock.primaryTop() - tile.center().y(), 0.5);

  // 3 → 5 starts an event at the clock's time.
  label("5");
  // Waits for two polls, so that a whole one falls after the change even if another was already
  // under way when the label changed.
  ASSERT_TRUE(nextPoll());
  ASSERT_TRUE(nextPoll());
  // The expression used above gives about 0.509 with 4 in place of 2; the value expected at the
  // event's start is 0.1 higher.
  EXPECT_NEAR(tiles.state(kSafari)->heat, 0.609, 1e-3);
  EXPECT_EQ(tiles.state(kSafari)->eventStart, scene.now());

  // The same targets keep the event; another threshold ends it.
  tiles.configure({fireOn(kSafari)});
  EXPECT_EQ(tiles.state(kSafari)->eventStart, scene.now());
  tiles.configure({fireOn(kSafari, 2)});
  // An infinite start stands for no event.
  EXPECT_TRUE(std::isinf(tiles.state(kSafari)->eventStart));

  // Below the threshold the panels go.
  tiles.configure({fireOn(kSafari, 9)});
  ASSERT_TRUE(nextPoll());
  EXPECT_EQ(tiles.state(kSafari)->heat, 0);
  EXPECT_TRUE(tiles.panels(kSafari).empty());
}

TEST_F(DockMailActivityTilesTest, WithoutTrustNothingIsRead) {
  // Safari's tile still carries its label, so an empty count shows that the tiles did not read it.
  // The poll itself goes on without trust.
  scene.change([](platform::DesktopState& s) { s.trusted = false; });
  tiles.configure({fireOn(kSafari)});
  ASSERT_TRUE(nextPoll());
  EXPECT_FALSE(tiles.state(kSafari)->count);
  EXPECT_TRUE(tiles.panels(kSafari).empty());
}

// A classic envelope without a finish and with nothing happening shows neither panels nor
// a native tile: Mail's own icon stays.
TEST_F(DockMailActivityTilesTest, AClassicEnvelopeAtRestShowsNothing) {
  MailActivityTiles::Target mail;
  mail.url = QUrl::fromLocalFile(QStringLiteral("/Applications/Mail.app"));
  // Default options, with no badge effect and no finish, leave nothing to draw. The target still
  // gets a state, with an empty mode.
  mail.mail = MailOptions{};
  tiles.configure({mail});
  ASSERT_TRUE(nextPoll());
  EXPECT_EQ(tiles.state("/Applications/Mail.app")->mode, "");
  EXPECT_TRUE(tiles.panels("/Applications/Mail.app").empty());
  EXPECT_FALSE(tiles.ownsNativePresentation("/Applications/Mail.app"));
}

// Native tiles refused (no writer here): another theme falls back to the panels.
TEST_F(DockMailActivityTilesTest, ARefusedNativeRouteUsesThePanels) {
  MailActivityTiles::Target mail;
  mail.url = QUrl::fromLocalFile(QStringLiteral("/Applications/Mail.app"));
  MailOptions options;
  // A theme other than the classic one gives the tile something to draw even at rest.
  options.theme = MailTheme::midnight;
  mail.mail = options;
  tiles.configure({mail});
  ASSERT_TRUE(nextPoll());
  // The native route has been tried by this poll and not taken, which is why the panels below must
  // exist.
  EXPECT_FALSE(tiles.ownsNativePresentation("/Applications/Mail.app"));
  const auto panels = tiles.panels("/Applications/Mail.app");
  ASSERT_EQ(panels.size(), 2U);
  EXPECT_EQ(panels[0]->refreshRate(), 30);
  // The index picks the panel, so this is the view on the Dock's.
  const MailTileView* view = tiles.view("/Applications/Mail.app", 0);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->reflection.isNull());
}

// A finished app with no envelope frame shows its own icon on the panels; one whose icon
// cannot be read shows nothing.
TEST_F(DockMailActivityTilesTest, AFinishedTileWithoutAnEnvelopeShowsTheAppsIcon) {
  // Both rounds write the same Info.plist naming AppIcon.png, but only the first writes the icon.
  // The second uses another folder, so it cannot find the first round's file.
  for (const bool readable : {true, false}) {
    const std::string relative = readable ? "Applications/Safari.app" : "Other/Safari.app";
    scene.folder.write(relative + "/Contents/MacOS/run", "#!/bin/sh\n");
    scene.folder.write(relative + "/Contents/Info.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>com.apple.Safari</string>"
                       "<key>CFBundleExecutable</key><string>run</string>"
                       "<key>CFBundleIconFile</key><string>AppIcon.png</string></dict></plist>");
    if (readable) {
      QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
      icon.fill(Qt::red);
      scene.folder.write(relative + "/Contents/Resources/AppIcon.png", pngData(icon));
    }
    const std::string path = scene.folder.file(relative);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // Points the Dock tile and the running application at the bundle just written, so that the
    // target's URL matches a tile in the Dock.
    scene.change([&](platform::DesktopState& s) {
      scene.safariTile(s).set("AXURL", url);
      for (platform::DesktopApplication& app : s.applications)
        if (app.application.bundleIdentifier == "com.apple.Safari") app.application.bundlePath = path;
    });
    MailActivityTiles::Target target;
    target.url = url;
    target.finishApp = LocalApp{.url = url, .bundleID = "com.apple.Safari"};
    tiles.configure({target});
    ASSERT_TRUE(nextPoll());
    // The panels exist in both rounds; what differs is whether the view on them has an image.
    ASSERT_EQ(tiles.panels(path).size(), 2U);
    scene.run(0.1);
    const MailTileView* view = tiles.view(path, 0);
    ASSERT_TRUE(view);
    if (readable) {
      ASSERT_FALSE(view->image().isNull());
      EXPECT_EQ(view->image().pixelColor(view->image().rect().center()), QColor(Qt::red));
    } else {
      EXPECT_TRUE(view->image().isNull());
    }
    // Removes this round's tile, so the next bundle starts with none.
    tiles.configure({});
  }
}

}  // namespace
}  // namespace kd
