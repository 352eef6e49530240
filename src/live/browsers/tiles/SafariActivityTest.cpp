/*
 * Checks the page reader against hand-built accessibility trees, then the activity against a
 * simulated desktop, a manual clock and download files in a test folder. Reads and download
 * entries reach the activity through the event loop, so tests wait with QTest::qWaitFor, which
 * runs it; what configure() or poll() does directly is checked without a wait. The test that needs
 * exact control over reads uses a long poll interval and calls poll() itself, while the download
 * tests poll every 10 ms.
 */
#include "live/browsers/tiles/SafariActivity.h"

#include "live/browsers/testing/SafariFixture.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopState;
using testing::axElement;
using testing::webArea;
using State = SafariPageState;

// Milliseconds, an upper limit: a wait ends once its condition holds.
constexpr int kWait = 5000;

// Downloads are on unless the caller says otherwise, so compass(true) and compass(false) both
// subscribe and keep the timer running.
SafariCompass compass(bool spin, SafariCompass::Download download = SafariCompass::Download::rim) {
  SafariCompass face = SafariCompass::preset(SafariCompass::Preset::juice);
  face.spin = spin;
  face.download = download;
  return face;
}

class SafariActivityTest : public ::testing::Test {
 protected:
  SafariActivityTest() { folder.write("Applications/Safari.app/Contents/Info.plist", "<plist/>"); }

  // A trusted desktop running `applications`.
  void run(std::vector<platform::DesktopApplication> applications, bool trusted = true) {
    DesktopState s;
    s.trusted = trusted;
    s.applications = std::move(applications);
    desktop.setState(s);
  }
  platform::DesktopApplication safari(std::optional<AXNode> window) {
    return testing::safariApp(safariPath, std::move(window));
  }
  // Entries that count as no running download: finished, cancelled, not a download bundle.
  void writeIgnoredDownloads() const {
    testing::writeDownload(downloadFolder, "done.download", 50, 50);
    testing::writeDownload(downloadFolder, "stopped.download", 50, 5, R"(, "cancelled": true)");
    testing::writeDownload(downloadFolder, "plain.zip", 50, 5);
  }
  std::unique_ptr<SafariActivity> makeActivity(std::chrono::milliseconds interval = SafariActivity::kPollInterval) {
    // The activity keeps the clock by reference and the downloads by pointer; both belong to the
    // fixture, which outlives the test's local activity.
    return std::make_unique<SafariActivity>(platform::desktopServices(desktop), clock, safariPath, &downloads,
                                            interval);
  }

  // Order matters: safariPath is built from folder, desktop from clock and downloads from
  // downloadFolder, so each source is declared first.
  testing::TestFolder folder;
  testing::TestFolder downloadFolder;
  const std::string safariPath = folder.file("Applications/Safari.app");
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  platform::FileProgress downloads{downloadFolder.path()};
};

TEST_F(SafariActivityTest, ReadsThePageStateOffTheFocusedWindow) {
  struct Case {
    const char* name;
    std::optional<AXNode> window;
    bool trusted;
    State expected;
  };
  // `inner` wrapped in `levels` groups.
  const auto nested = [](AXNode inner, int levels) {
    // The window is depth 0, so 4 groups put `inner` at depth 5, the last one whose identifier is
    // looked at; 5 groups put it at depth 6, past the limit.
    for (int i = 0; i < levels; ++i) inner = axElement("AXGroup", {std::move(inner)});
    return inner;
  };
  const std::vector<Case> cases = {
      {"loading", axElement("AXWindow", {axElement("AXSplitGroup", {webArea(true)})}), true, State::loading},
      {"loaded", axElement("AXWindow", {axElement("AXTabGroup", {webArea(false)})}), true, State::idle},
      {"the prefix without the item searches on",
       axElement("AXWindow", {axElement("AXGroup", {webArea(true)}, "BrowserView?Tab=2")}), true, State::loading},
      {"another value", axElement("AXWindow", {axElement("AXGroup", {}, "BrowserView?IsPageLoaded=maybe")}), true,
       State::unavailable},
      {"five levels down", axElement("AXWindow", {nested(webArea(true), 4)}), true, State::loading},
      {"six levels down", axElement("AXWindow", {nested(webArea(true), 5)}), true, State::unavailable},
      {"a role outside the four is not entered", axElement("AXWindow", {axElement("AXScrollArea", {webArea(true)})}),
       true, State::unavailable},
      {"no focused window", std::nullopt, true, State::waiting},
      {"no trust", axElement("AXWindow", {webArea(true)}), false, State::waiting},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    run({safari(each.window)}, each.trusted);
    EXPECT_EQ(SafariLoading::read(desktop.accessibility(), testing::kSafariPid), each.expected);
  }
}

TEST_F(SafariActivityTest, ReadsOnlyTheConfiguredSafari) {
  struct Case {
    const char* name;
    std::vector<platform::DesktopApplication> running;
    State expected;
  };
  const AXNode loading = axElement("AXWindow", {webArea(true)});
  // In the second case ours runs too, but only the first Safari listed is compared, so the state
  // stays waiting.
  const std::vector<Case> cases = {
      {"not running", {}, State::waiting},
      {"another Safari listed first",
       {testing::safariApp(folder.file("Preview/Safari.app"), loading, 4000), safari(loading)},
       State::waiting},
      {"ours", {safari(loading)}, State::loading},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    run(each.running);
    desktop.resetReadCounts();
    const auto activity = makeActivity();
    activity->configure(compass(true));
    if (each.expected == State::loading) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return activity->page() == State::loading; }, kWait));
      EXPECT_TRUE(activity->motion().driving());
    } else {
      // configure() polls before it returns and finds no Safari to read, so no wait is needed; the
      // zero count confirms that the window was not asked for.
      EXPECT_EQ(activity->page(), each.expected);
      EXPECT_FALSE(activity->reading());
      EXPECT_EQ(desktop.readCount("AXFocusedWindow"), 0U);
    }
  }
}

TEST_F(SafariActivityTest, DropsAReadStartedBeforeConfigureAndSettlesWhenSpinStops) {
  AXNode window = axElement("AXWindow", {webArea(true)});
  window.latency = 0.05;
  run({safari(window)});
  // No timer poll during the test: every read is one the test started.
  const auto activity = makeActivity(std::chrono::hours(1));
  activity->configure(compass(true));
  ASSERT_TRUE(activity->reading());
  // The first read's result has not been applied, as the event loop has not run since. This call
  // raises the revision, so the result clears reading() but leaves the page waiting.
  activity->configure(compass(true, SafariCompass::Download::fill));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !activity->reading(); }, kWait));
  EXPECT_EQ(activity->page(), State::waiting);

  activity->poll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity->page() == State::loading; }, kWait));
  EXPECT_TRUE(activity->polling());

  clock.advance(1);
  // Both options must be off for the timer to stop; spin off alone would keep it running for the
  // downloads.
  activity->configure(compass(false, SafariCompass::Download::off));
  EXPECT_EQ(activity->page(), State::waiting);
  EXPECT_FALSE(activity->motion().driving());
  // The needle is still settling 1 s after the stop and no longer at 2 s.
  EXPECT_TRUE(activity->motion().settling(clock.mediaTime() + 1));
  EXPECT_FALSE(activity->motion().settling(clock.mediaTime() + 2));
  EXPECT_FALSE(activity->polling());
}

TEST_F(SafariActivityTest, SumsTheRunningDownloads) {
  // The units add up to 30 + 10 of 100 + 300, so the gauge starts at 40 / 400 = 0.1.
  testing::writeDownload(downloadFolder, "a.zip.download", 100, 30);
  testing::writeDownload(downloadFolder, "b.dmg.download", 300, 10);
  writeIgnoredDownloads();
  run({});
  const auto activity = makeActivity(std::chrono::milliseconds(10));
  activity->configure(compass(false));
  // The ignored entries count as transfers but not towards the gauge, so they may be
  // listed after the gauge has settled.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return activity->progress() == 0.1 && activity->transfers().size() == 5U; }, kWait));

  // A growing file raises the gauge.
  testing::growDownload(downloadFolder, "b.dmg.download", 60);
  // 60 more units make b 70 of 300: (30 + 70) / 400 = 0.25.
  EXPECT_TRUE(QTest::qWaitFor([&] { return activity->progress() == 0.25; }, kWait));

  // Off clears it at once; on again counts each entry once, from the new subscription.
  QSignalSpy changes(activity.get(), &SafariActivity::progressChanged);
  activity->configure(compass(false, SafariCompass::Download::off));
  EXPECT_EQ(activity->progress(), std::nullopt);
  EXPECT_TRUE(activity->transfers().empty());
  // One signal only: configure() clears the progress itself, and the poll at its end finds nothing
  // new.
  EXPECT_EQ(changes.size(), 1);
  // Only switching off raises the generation, so it must be the same after switching on again.
  const std::uint64_t generation = activity->generation();
  activity->configure(compass(false, SafariCompass::Download::liquid));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return activity->transfers().size() == 5U && activity->progress() == 0.25; }, kWait));
  QTest::qWait(50);
  EXPECT_EQ(activity->transfers().size(), 5U);
  EXPECT_EQ(activity->generation(), generation);
}

TEST_F(SafariActivityTest, IgnoredDownloadsAloneLeaveNoProgress) {
  writeIgnoredDownloads();
  run({});
  const auto activity = makeActivity(std::chrono::milliseconds(10));
  activity->configure(compass(false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity->transfers().size() == 3U; }, kWait));
  // Polled by hand so that the three entries have surely been looked at before the check.
  activity->poll();
  EXPECT_EQ(activity->progress(), std::nullopt);
}

}  // namespace
}  // namespace kd
