#include "live/browsers/dock/DockChromeLiveIcon.h"

#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/OverlayScene.h"
#include "live/browsers/testing/ChromeScene.h"
#include "live/browsers/testing/FakeChromeProcess.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <deque>

namespace kd {
namespace {

using platform::DesktopState;

QImage solid(QColor colour) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// The orb as the tests see it: one colour, whatever the time.
const QColor kOrb = Qt::blue;
// Polls come only from the test.
constexpr ChromeTimings kManualPolls{.poll = 3600};

// Chrome installed under the stand-in system root, the stand-in Chrome running from it,
// a scripted native-tile writer and an orb renderer double.
class ChromeHarness {
 public:
  // Members initialise in the order they are declared: scene comes first because rendering,
  // services and chromePath read it, and context has to follow rendering, which it is built from.
  explicit ChromeHarness(bool nativeTiles = false)
      : rendering(nativeTiles, scene.defaults),
        context{.rendering = rendering,
                .toolPath = "/opt/kaleidrop/bin/Ostrenel",
                .now = [this] { return scene.now(); },
                .surfaceVisible = [](double) { return true; },
                .open = [this](pid_t, const char*, bool&) -> KDNativeTile* {
                  // The tile handle is only an address. A deque leaves earlier elements in place
                  // on push_back, so handles given out before stay valid when another is opened; a
                  // vector could move them.
                  handles.push_back(static_cast<int>(handles.size()) + 1);
                  return reinterpret_cast<KDNativeTile*>(&handles.back());
                },
                .draw = [](KDNativeTile*, const QImage&, unsigned, bool&) { return true; },
                .close = [](KDNativeTile*) {}},
        renderers{.live = {.chromeOrb = [](const QImage&) { return [](double) { return solid(kOrb); }; }}},
        services{scene.system.system, context, rendering, scene.defaults, renderers, scene.clock},
        chromePath(testing::installChrome(scene.folder)) {
    // Chrome is appended last, and tests count on that: pop_back() quits it, and inserting at
    // index 1 puts another copy ahead of it.
    desktop([&](DesktopState& s) {
      s.trusted = true;
      s.automationConsent["com.google.Chrome"] = platform::kAutomationAllowed;
      s.applications.push_back(testing::runningChrome(chrome.pid(), chromePath));
    });
  }

  template <class Change>
  void desktop(Change&& edit) {
    scene.change(std::forward<Change>(edit));
  }

  // The icon keeps a reference to services, so the harness has to outlive it; declare the harness
  // first in a test.
  std::unique_ptr<DockChromeLiveIcon> live(bool spin, const QImage& artwork = {},
                                           const std::optional<LocalApp>& finishApp = std::nullopt) {
    return std::make_unique<DockChromeLiveIcon>(services, QUrl::fromLocalFile(QString::fromStdString(chromePath)),
                                                false, spin, artwork, finishApp, kManualPolls);
  }

  // Waits for the probe in flight to come back.
  static bool settle(const DockChromeLiveIcon& icon) {
    QElapsedTimer waited;
    waited.start();
    while (icon.checking() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !icon.checking();
  }

  // The events the stand-in Chrome received since the last call.
  int events() {
    // Ends after the first 50 ms without an event, so an event that arrives later counts towards
    // the next call.
    int count = 0;
    while (chrome.nextEvent(std::chrono::milliseconds(50))) ++count;
    return count;
  }

  void advance(double seconds) { scene.system.clock.advance(seconds); }

  dock::testing::OverlayScene scene;
  DockRendering rendering;
  std::deque<int> handles;
  NativeTileContext context;
  Renderers renderers;
  PresenterServices services;
  testing::FakeChromeProcess chrome;
  std::string chromePath;
};

// An idle Chrome is asked on every poll, one probe at a time; an absent one is looked
// for once a second.
TEST(DockChromeLiveIcon, AsksAnIdleChromeEveryPollAndAnAbsentOneEverySecond) {
  ChromeHarness h;
  h.chrome.answer("false");
  const auto icon = h.live(true);
  icon->poll();  // a probe is in flight: nothing more starts
  ASSERT_TRUE(ChromeHarness::settle(*icon));
  EXPECT_EQ(icon->activity(), ChromeActivity::idle);
  EXPECT_EQ(h.events(), 1);
  // Each round waits for its answer, since a poll during a probe starts nothing. Five rounds 0.2 s
  // apart give five events, so an idle answer brings no hold-off.
  for (int tick = 0; tick < 5; ++tick) {
    h.advance(0.2);
    icon->poll();
    ASSERT_TRUE(ChromeHarness::settle(*icon));
  }
  EXPECT_EQ(h.events(), 5);

  h.desktop([](DesktopState& s) { s.applications.pop_back(); });
  h.advance(0.2);
  const std::size_t before = icon->decisions();
  // The polls fall at 0, 0.2 and so on up to 1.8 s. The first decides and holds off for 1 s, one
  // about 1 s in decides again, and the next decision would be due after the last poll, hence two.
  for (int tick = 0; tick < 10; ++tick) {
    icon->poll();
    h.advance(0.2);
  }
  EXPECT_EQ(icon->activity(), ChromeActivity::waiting);
  EXPECT_EQ(icon->decisions() - before, 2u);
  EXPECT_EQ(h.events(), 0);
}

TEST(DockChromeLiveIcon, DecidesWithoutAskingWhenNothingCouldBeShown) {
  const struct {
    const char* what;
    bool spin, trusted;
    ChromeActivity activity;
  } cases[] = {
      {"spin off", false, true, ChromeActivity::idle},
      {"untrusted without native tiles", true, false, ChromeActivity::accessibility},
  };
  for (const auto& c : cases) {
    ChromeHarness h;
    h.chrome.answer("true");
    h.desktop([&](DesktopState& s) { s.trusted = c.trusted; });
    const auto icon = h.live(c.spin);
    EXPECT_FALSE(icon->checking()) << c.what;
    EXPECT_EQ(icon->activity(), c.activity) << c.what;
    EXPECT_EQ(h.events(), 0) << c.what;
  }
}

TEST(DockChromeLiveIcon, ALateAnswerChangesNothing) {
  ChromeHarness h;
  h.chrome.answer("true");
  // Started before a configure: dropped, and the next poll asks again.
  const auto configured = h.live(true);
  configured->configure(true, {}, std::nullopt);
  ASSERT_TRUE(ChromeHarness::settle(*configured));
  EXPECT_NE(configured->activity(), ChromeActivity::loading);
  configured->poll();
  ASSERT_TRUE(ChromeHarness::settle(*configured));
  EXPECT_EQ(configured->activity(), ChromeActivity::loading);
  h.events();

  // Started before a stop: ignored, and nothing fires afterwards.
  h.chrome.answer("false");
  h.advance(0.2);
  configured->poll();
  configured->stop();
  // Shows that the probe did reach Chrome; the wait below then leaves its answer time to arrive.
  // That answer is now false, so an icon that took it would turn idle instead of staying at
  // loading.
  EXPECT_TRUE(h.chrome.nextEvent());
  QTest::qWait(100);
  EXPECT_EQ(configured->activity(), ChromeActivity::loading);
  EXPECT_FALSE(configured->polling());
  // Well past the 1 s hold-off, so only the stop can be what keeps this poll from asking.
  h.advance(5);
  configured->poll();
  EXPECT_EQ(h.events(), 0);
}

TEST(DockChromeLiveIcon, AsksOnlyTheCopyFromItsOwnBundle) {
  ChromeHarness h;
  const std::string other = testing::installChrome(h.scene.folder, "Other/Google Chrome.app");
  h.desktop(
      [&](DesktopState& s) { s.applications.insert(s.applications.begin() + 1, testing::runningChrome(4242, other)); });
  h.chrome.answer("true");
  const auto icon = h.live(true);
  ASSERT_TRUE(ChromeHarness::settle(*icon));
  EXPECT_EQ(icon->activity(), ChromeActivity::loading);
  EXPECT_EQ(h.events(), 1);
}

TEST(DockChromeLiveIcon, LogsEachChangeOfStateOnce) {
  testing::LogCapture log;
  ChromeHarness h;
  h.desktop([](DesktopState& s) {
    s.trusted = false;
    s.applications.pop_back();
  });
  const auto icon = h.live(true, solid(Qt::red));
  h.desktop([](DesktopState& s) { s.trusted = true; });
  // These 61 polls are each a full hold-off apart, so each may decide anew, yet the state stays at
  // waiting and adds a single line.
  for (int second = 0; second <= 60; ++second) {
    h.advance(1);
    icon->poll();
  }
  EXPECT_EQ(log.take(), (QStringList{"kaleidrop.browsers.ChromeLive: Chrome state: accessibility, custom artwork: 1",
                                     "kaleidrop.browsers.ChromeLive: Chrome state: waiting, custom artwork: 1"}));
}

// What shows where, by the state read and the means of showing it.
TEST(DockChromeLiveIcon, ShowsTheTurningOrbOnlyWhileAPageLoads) {
  // Native tiles, where allowed, take the place of the panels. Their rate is 30 while something
  // moves, be it the orb or a finish over still artwork, and 1 for still artwork alone. Reduce
  // Motion without artwork leaves nothing to show, so that row has no tile.
  const struct {
    const char* what;
    bool nativeTiles, reduceMotion, artwork, finish;
    const char* answer;
    bool spins;
    double nativeRate;  // 0: no native tile
    bool panels;
  } cases[] = {
      {"loading, native", true, false, false, false, "true", true, 30, false},
      {"loading, Reduce Motion", true, true, false, false, "true", false, 0, false},
      {"idle with artwork, native", true, false, true, false, "false", false, 1, false},
      {"idle with artwork and finish, native", true, false, true, true, "false", false, 30, false},
      {"loading on panels", false, false, false, false, "true", true, 0, true},
      {"idle with artwork on panels", false, false, true, false, "false", false, 0, true},
      {"idle without artwork", false, false, false, false, "false", false, 0, false},
  };
  for (const auto& c : cases) {
    ChromeHarness h(c.nativeTiles);
    h.desktop([&](DesktopState& s) { s.reduceMotion = c.reduceMotion; });
    h.chrome.answer(c.answer);
    LocalApp chromeApp{.url = QUrl::fromLocalFile(QString::fromStdString(h.chromePath)),
                       .bundleID = "com.google.Chrome"};
    const auto icon =
        h.live(true, c.artwork ? solid(Qt::red) : QImage(), c.finish ? std::optional(chromeApp) : std::nullopt);
    ASSERT_TRUE(ChromeHarness::settle(*icon)) << c.what;
    EXPECT_EQ(icon->spins(), c.spins) << c.what;
    const QImage frame = icon->nativeFrame();
    // The orb, else the custom artwork, else Chrome's own icon (its corner clear).
    const QRgb still = c.artwork ? qRgb(255, 0, 0) : 0;
    ASSERT_FALSE(frame.isNull()) << c.what;
    EXPECT_EQ(frame.pixel(0, 0), c.spins ? kOrb.rgb() : still) << c.what;
    const NativeProcessTile* tile = icon->route().tile();
    EXPECT_EQ(tile ? 1 / tile->frameInterval() : 0, c.nativeRate) << c.what;
    for (const dock::DockArtworkPanel* panel : icon->panels()) {
      EXPECT_EQ(panel->tracking(), c.panels) << c.what;
      // A panel in use runs at 30 even for still artwork, unlike the native tile, which drops to
      // 1.
      if (c.panels) {
        EXPECT_EQ(panel->refreshRate(), 30) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace kd
