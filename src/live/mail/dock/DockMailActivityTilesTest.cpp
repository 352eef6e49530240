#include "live/mail/dock/DockMailActivityTiles.h"

#include "artwork/compositor/PngData.h"
#include "artwork/compositor/Renderers.h"
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/OverlayScene.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/render/MailTileView.h"
#include "live/mail/tiles/MailTileState.h"
#include "platform/DesktopState.h"
#include "platform/desktop/AppSymbol.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>
#include <mutex>
#include <vector>

namespace kd {
namespace {

constexpr const char* kSafari = "/Applications/Safari.app";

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
  // Mail's Dock tile shows `text`.
  void mailLabel(const std::string& text) {
    scene.change([&](platform::DesktopState& s) {
      s.applications.at(0).element->children.at(0).children.at(1).set("AXStatusLabel", text);
    });
  }
  bool nextPoll() { return nextPoll(tiles); }
  static bool nextPoll(DockMailActivityTiles& engine) {
    QSignalSpy polled(&engine, &DockMailActivityTiles::polled);
    return polled.wait(2000);
  }
  // Mail runs from the system's copy with its compose window focused (open) or its viewer.
  void runMail(bool composing) {
    const std::string json =
        R"({"applications": [{"pid": 300, "bundleIdentifier": "com.apple.mail", "localizedName": "Mail",
            "bundlePath": ")" +
        scene.system.system.places.root + R"(/System/Applications/Mail.app",
            "element": {"AXRole": "AXApplication", "AXFocusedWindow": [)" +
        (composing ? "0" : "1") + R"(], "AXWindows": [[0], [1]], "AXChildren": [
              {"AXRole": "AXWindow", "AXIdentifier": "Mail.compose", "AXChildren": [
                {"AXIdentifier": "Mail.subjectField", "AXRole": "AXTextField"}]},
              {"AXRole": "AXWindow", "AXIdentifier": "Mail.messageViewer.window.1"}]}}]})";
    const platform::DesktopApplication mail = platform::parseDesktopState(json).applications.at(0);
    scene.change([&](platform::DesktopState& s) {
      std::erase_if(s.applications, [](const auto& a) { return a.application.pid == 300; });
      s.applications.push_back(mail);
    });
  }
  static MailActivityTiles::Target mailTarget(MailTheme theme = MailTheme::classic) {
    MailActivityTiles::Target mail;
    mail.url = QUrl::fromLocalFile(QStringLiteral("/Applications/Mail.app"));
    MailOptions options;
    options.theme = theme;
    mail.mail = options;
    return mail;
  }

  dock::testing::OverlayScene scene;
  Renderers renderers;
  DockRendering rendering{false, scene.defaults};
  NativeTileContext nativeTiles{rendering, {}, {}, {}, {}, {}, {}};
  PresenterServices services{scene.system.system, nativeTiles, rendering, scene.defaults, renderers, scene.clock};
  DockMailActivityTiles tiles{services, MailArtwork::shared(), {.pollPause = 0.02, .composingPause = 0.01}};
};

TEST_F(DockMailActivityTilesTest, ConfigureKeepsOnlyTargetsWithSomethingToShow) {
  MailActivityTiles::Target off = fireOn(kSafari);
  off.badge.effect = BadgeEffect::off;
  tiles.configure({off});
  EXPECT_EQ(tiles.tileCount(), 0U);
  EXPECT_FALSE(tiles.polling());

  tiles.configure({fireOn(kSafari)});
  EXPECT_EQ(tiles.tileCount(), 1U);
  EXPECT_TRUE(tiles.polling());
  EXPECT_TRUE(tiles.panels(kSafari).empty()) << "nothing is shown before a poll";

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
  EXPECT_NEAR(state->heat, 0.48 * std::log10(2 * 0.5 + 1) + 0.28, 1e-9);
  const auto panels = tiles.panels(kSafari);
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
  const QPointF centre = window->frame.topLeft() + window->artwork.center();
  // Screen frames run y up from the primary screen's bottom.
  EXPECT_NEAR(centre.x(), tile.center().x(), 0.5);
  EXPECT_NEAR(centre.y(), scene.clock.primaryTop() - tile.center().y(), 0.5);

  // 3 → 5 starts an event at the clock's time.
  label("5");
  ASSERT_TRUE(nextPoll());
  ASSERT_TRUE(nextPoll());
  EXPECT_NEAR(tiles.state(kSafari)->heat, 0.609, 1e-3);
  EXPECT_EQ(tiles.state(kSafari)->eventStart, scene.now());

  // The same targets keep the event; another threshold ends it.
  tiles.configure({fireOn(kSafari)});
  EXPECT_EQ(tiles.state(kSafari)->eventStart, scene.now());
  tiles.configure({fireOn(kSafari, 2)});
  EXPECT_TRUE(std::isinf(tiles.state(kSafari)->eventStart));

  // Below the threshold the panels go.
  tiles.configure({fireOn(kSafari, 9)});
  ASSERT_TRUE(nextPoll());
  EXPECT_EQ(tiles.state(kSafari)->heat, 0);
  EXPECT_TRUE(tiles.panels(kSafari).empty());
}

TEST_F(DockMailActivityTilesTest, WithoutTrustNothingIsRead) {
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
  mail.mail = MailOptions{};
  tiles.configure({mail});
  ASSERT_TRUE(nextPoll());
  EXPECT_EQ(tiles.state("/Applications/Mail.app")->mode, "");
  EXPECT_TRUE(tiles.panels("/Applications/Mail.app").empty());
  EXPECT_FALSE(tiles.ownsNativePresentation("/Applications/Mail.app"));
}

// Native tiles refused (no writer here): another theme falls back to the panels, at 30 Hz
// and at 60 during an arrival.
TEST_F(DockMailActivityTilesTest, ARefusedNativeRouteUsesThePanels) {
  mailLabel("1");
  tiles.configure({mailTarget(MailTheme::midnight)});
  ASSERT_TRUE(nextPoll());
  EXPECT_FALSE(tiles.ownsNativePresentation("/Applications/Mail.app"));
  const auto panels = tiles.panels("/Applications/Mail.app");
  ASSERT_EQ(panels.size(), 2U);
  EXPECT_EQ(panels[0]->refreshRate(), 30);
  const MailTileView* view = tiles.view("/Applications/Mail.app", 0);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->reflection.isNull());

  mailLabel("2");
  ASSERT_TRUE(nextPoll());
  EXPECT_EQ(tiles.state("/Applications/Mail.app")->mode, "arrival");
  EXPECT_EQ(panels[0]->refreshRate(), 60);
  EXPECT_EQ(panels[1]->refreshRate(), 60);
}

// With native tiles allowed and Mail running from the bundle of its Dock tile, another
// theme shows on Mail's own tile through a writer that accepts every frame: one frame a
// second at rest, 60 during an arrival, 30 under a finish; panels only with a finish, and
// at rest they do not track.
TEST_F(DockMailActivityTilesTest, AnAcceptedNativeRouteTakesFramesAtTheModesRate) {
  int handle = 1, drawn = 0;
  const DockRendering native(true, scene.defaults);
  const NativeTileContext writer{
      .rendering = native,
      .toolPath = "/opt/kaleidrop/bin/Ostrenel",
      .now = [&] { return scene.now(); },
      .surfaceVisible = [](double) { return true; },
      .open = [&](pid_t, const char*, bool&) { return reinterpret_cast<KDNativeTile*>(&handle); },
      .draw =
          [&](KDNativeTile*, const QImage& image, unsigned, bool&) {
            drawn += image.isNull() ? 0 : 1;
            return true;
          },
      .close = [](KDNativeTile*) {}};
  const PresenterServices nativeServices{scene.system.system, writer, native, scene.defaults, renderers, scene.clock};
  DockMailActivityTiles engine(nativeServices, MailArtwork::shared(), {.pollPause = 0.02, .composingPause = 0.01});
  const std::string path = "/Applications/Mail.app";
  scene.change([](platform::DesktopState& s) {
    platform::DesktopApplication mail;
    mail.application = {.pid = 300,
                        .bundleIdentifier = "com.apple.mail",
                        .bundlePath = "/Applications/Mail.app",
                        .localizedName = "Mail"};
    s.applications.push_back(mail);
  });
  mailLabel("1");
  MailActivityTiles::Target mail = mailTarget(MailTheme::midnight);
  engine.configure({mail});
  ASSERT_TRUE(nextPoll(engine));
  EXPECT_TRUE(engine.ownsNativePresentation(path));
  EXPECT_EQ(engine.nativeFrameInterval(path), 1.0);
  EXPECT_TRUE(engine.panels(path).empty());
  EXPECT_GT(drawn, 0);

  mailLabel("2");
  ASSERT_TRUE(nextPoll(engine));
  EXPECT_EQ(engine.state(path)->mode, "arrival");
  EXPECT_EQ(engine.nativeFrameInterval(path), 1.0 / 60);

  scene.system.clock.set(scene.now() + 2.01);
  mail.finishApp = LocalApp{.url = mail.url, .bundleID = "com.apple.mail"};
  engine.configure({mail});
  ASSERT_TRUE(nextPoll(engine));
  EXPECT_EQ(engine.state(path)->mode, "");
  EXPECT_EQ(engine.nativeFrameInterval(path), 1.0 / 30);
  const auto panels = engine.panels(path);
  ASSERT_EQ(panels.size(), 2U);
  EXPECT_FALSE(panels[0]->tracking());
  engine.configure({});
  EXPECT_FALSE(engine.nativeFrameInterval(path));
}

// The badge inspector's preview plays an event of strength 0.8 on the app's tile through
// the engine's interface, for the event window, and only where a count was read.
TEST_F(DockMailActivityTilesTest, PreviewPlaysABadgeEventOnTheAppsTile) {
  struct Case {
    const char* name;
    const char* app;
    BadgeEffect effect;
    std::string label;
    double before, during;
  };
  const double full = std::min(1.0, 0.48 * std::log10(998 * 0.5 + 1) + 0.28);
  const Case cases[] = {
      {"ripple shows only events", kSafari, BadgeEffect::ripple, "3", 0, 0.8},
      {"fire keeps a stronger sustained heat", kSafari, BadgeEffect::fire, "999", full, full},
      {"not in the Dock: no count, no preview", "/Applications/Absent.app", BadgeEffect::ripple, "3", 0, 0},
  };
  MailActivityTiles& engine = tiles;
  for (const Case& c : cases) {
    label(c.label);
    MailActivityTiles::Target target = fireOn(c.app);
    target.badge.effect = c.effect;
    engine.configure({target});
    ASSERT_TRUE(nextPoll()) << c.name;
    EXPECT_NEAR(tiles.state(c.app)->heat, c.before, 1e-9) << c.name;

    engine.preview(QUrl::fromLocalFile(QStringLiteral("/Applications/Mail.app")));  // no tile: nothing
    engine.preview(target.url);
    EXPECT_NEAR(tiles.state(c.app)->heat, c.during, 1e-9) << c.name;
    EXPECT_EQ(tiles.panels(c.app).size(), c.during > 0 ? 2U : 0U) << c.name;
    ASSERT_TRUE(nextPoll());
    EXPECT_NEAR(tiles.state(c.app)->heat, c.during, 1e-9) << c.name << ": the window runs on";

    scene.system.clock.set(scene.now() + 2.01);
    ASSERT_TRUE(nextPoll());
    EXPECT_NEAR(tiles.state(c.app)->heat, c.before, 1e-9) << c.name << ": the window is over";
    engine.configure({});
  }
  EXPECT_EQ(tiles.tileCount(), 0U);
}

// Every repaint costs the compositor a frame: a pass of the poll loop, or of a panel at
// rest, that changes nothing asks no window to repaint.
TEST_F(DockMailActivityTilesTest, PassesThatChangeNothingRequestNoRedraw) {
  // The windows of the panels made since window `first`; the earlier ones may be gone.
  std::size_t first = 0;
  const auto displays = [&] {
    int count = 0;
    for (std::size_t i = first; i < scene.windows.size(); ++i) count += scene.windows[i]->displays;
    return count;
  };
  tiles.configure({fireOn(kSafari)});
  ASSERT_TRUE(nextPoll());
  scene.run(0.2);
  int settled = displays();
  EXPECT_GT(settled, 0);
  // The display link stands still: only the passes of the poll loop could ask.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nextPoll());
  EXPECT_EQ(displays(), settled);
  scene.run(0.2);
  EXPECT_GT(displays(), settled) << "the flames move";

  // A midnight envelope at rest on the panels (the native route refuses here).
  first = scene.windows.size();
  tiles.configure({mailTarget(MailTheme::midnight)});
  ASSERT_TRUE(nextPoll());
  ASSERT_EQ(tiles.panels("/Applications/Mail.app").size(), 2U);
  scene.run(0.5);  // shown, and the badge effect's fade-in over
  settled = displays();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nextPoll());
  scene.run(0.5);
  EXPECT_EQ(displays(), settled);
}

// The accessibility reads may block for the Dock's messaging time-out; they run on the
// engine's reader, and only the results reach the main thread.
TEST_F(DockMailActivityTilesTest, ReadsNeverRunOnTheMainThread) {
  struct RecordingTrust final : platform::AccessibilityTrust {
    explicit RecordingTrust(platform::AccessibilityTrust& trust) : real(trust) {}
    bool isTrusted() const override {
      const std::lock_guard lock(mutex);
      threads.push_back(QThread::currentThread());
      return real.isTrusted();
    }
    std::vector<QThread*> asked() const {
      const std::lock_guard lock(mutex);
      return threads;
    }
    platform::AccessibilityTrust& real;
    mutable std::mutex mutex;
    mutable std::vector<QThread*> threads;
  };
  const platform::System& s = scene.system.system;
  const platform::DesktopServices& d = s.desktop;
  RecordingTrust trust(d.trust);
  platform::System recorded{s.places,
                            s.installedApps,
                            s.appearance,
                            s.wake,
                            s.filePanels,
                            s.clock,
                            {d.accessibility, d.runningApplications, d.input, d.windows, trust, d.motion, d.version,
                             d.automation, d.workspace, d.dockLayout},
                            s.motion,
                            s.wallpaper,
                            s.readers,
                            s.compositing};
  const PresenterServices recording{recorded, nativeTiles, rendering, scene.defaults, renderers, scene.clock};
  DockMailActivityTiles engine(recording, MailArtwork::shared(), {.pollPause = 0.02, .composingPause = 0.01});
  runMail(true);
  engine.configure({fireOn(kSafari), mailTarget()});
  ASSERT_TRUE(nextPoll(engine));
  ASSERT_TRUE(nextPoll(engine));
  EXPECT_EQ(engine.state(kSafari)->count, 3) << "the reads happened";
  EXPECT_TRUE(engine.state("/Applications/Mail.app")->previous.open);
  const std::vector<QThread*> threads = trust.asked();
  EXPECT_GE(threads.size(), 2U);
  for (QThread* thread : threads) EXPECT_NE(thread, QThread::currentThread());
  engine.configure({});
}

// Reads come every 0.5 s, and every 0.18 s while a compose window is open. A pause of 10 s
// on the path not taken shows which pause the loop waits, without waiting for either.
TEST_F(DockMailActivityTilesTest, AnOpenComposeWindowShortensThePause) {
  for (const bool composing : {true, false}) {
    runMail(composing);
    DockMailActivityTiles usual(services, MailArtwork::shared());
    usual.configure({mailTarget()});
    ASSERT_TRUE(nextPoll(usual));
    EXPECT_EQ(usual.nextPause(), composing ? 0.18 : 0.5) << composing;
    usual.configure({});

    DockMailActivityTiles timed(services, MailArtwork::shared(),
                                composing ? MailActivityTimings{.pollPause = 10, .composingPause = 0.01}
                                          : MailActivityTimings{.pollPause = 0.01, .composingPause = 10});
    timed.configure({mailTarget()});
    ASSERT_TRUE(nextPoll(timed));
    EXPECT_TRUE(nextPoll(timed)) << composing;
    timed.configure({});
  }
}

// A finished app with no envelope frame shows its own icon on the panels; one whose icon
// cannot be read shows the generic application icon, as the desktop does.
TEST_F(DockMailActivityTilesTest, AFinishedTileWithoutAnEnvelopeShowsTheAppsIcon) {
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
    ASSERT_EQ(tiles.panels(path).size(), 2U);
    scene.run(0.1);
    const MailTileView* view = tiles.view(path, 0);
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->image().isNull());
    const QPoint centre = view->image().rect().center();
    EXPECT_EQ(view->image().pixelColor(centre),
              readable ? QColor(Qt::red) : platform::genericAppIcon(view->image().width()).pixelColor(centre));
    tiles.configure({});
  }
}

}  // namespace
}  // namespace kd
