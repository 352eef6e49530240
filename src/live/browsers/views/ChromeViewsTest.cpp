/*
 * Checks the Chrome status line with its permission card, the pane that hosts that status, and the
 * timed page-load example. A fake live icon supplies activities on demand: set() stores the new
 * one and then emits activityChanged, so the tests can read the status straight after it. The
 * example gets a hand-moved clock and a scheduler that only collects its steps, which lets a test
 * run each step at a chosen moment without waiting.
 */
#include "artwork/controls/PermissionCard.h"
#include "live/browsers/views/ChromeConnectionStatus.h"
#include "live/browsers/views/ChromeExample.h"
#include "live/browsers/views/PageLoadingPane.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include <memory>

namespace kd {
namespace {

// Has no trailing slash, while the app record in the pane test has one, so the two match only if
// the pane normalizes the path before comparing.
const QUrl kChrome = QUrl::fromLocalFile("/Applications/Google Chrome.app");

class FakeLive final : public ChromeLiveIcon {
 public:
  explicit FakeLive(QUrl url = kChrome) : url_(std::move(url)) {}
  QUrl chromeURL() const override { return url_; }
  void configure(std::optional<bool>, const QImage&, const std::optional<LocalApp>&) override {}
  void requestPermissions() override { ++permissionRequests; }
  void stop() override {}
  ChromeActivity activity() const override { return activity_; }
  QImage editorFrame(bool) override { return {}; }

  // The activity is stored before the signal goes out, because a directly connected slot runs
  // inside the emit and would otherwise read the old value.
  void set(ChromeActivity activity) {
    activity_ = activity;
    emit activityChanged();
  }
  int permissionRequests = 0;

 private:
  QUrl url_;
  ChromeActivity activity_ = ChromeActivity::waiting;
};

TEST(ChromeConnectionStatus, SaysWhatTheLiveIconFoundOrAsksForWhatItLacks) {
  FakeLive live;
  int accessRequests = 0;
  // Both callbacks feed counters: enableAccess counts here, and the request for automation is
  // counted by the fake itself.
  ChromeConnectionStatus status(live, {.enableAccess = [&] { ++accessRequests; }, .openSystemURL = {}});
  const struct {
    ChromeActivity activity;
    QString text;
    std::optional<PermissionKind> card;
    QString action;
  } cases[] = {
      {ChromeActivity::waiting, "Waiting for Google Chrome to open.", {}, {}},
      {ChromeActivity::idle, "Connected · Waiting for a page to load.", {}, {}},
      {ChromeActivity::loading, "Chrome is loading a page.", {}, {}},
      {ChromeActivity::unavailable, "Waiting for Chrome to respond.", {}, {}},
      {ChromeActivity::accessibility, "", PermissionKind::accessibility, "Enable Access…"},
      {ChromeActivity::automation, "", PermissionKind::automation, "Connect to Chrome"},
  };
  // One status object passes through all six activities in turn, so the card's appearance after
  // four plain texts is tested as a change and not only as a starting state.
  for (const auto& c : cases) {
    live.set(c.activity);
    EXPECT_EQ(status.text(), c.text) << rawValue(c.activity);
    // ASSERT rather than EXPECT, since the lines below dereference the card.
    ASSERT_EQ(status.card() != nullptr, c.card.has_value()) << rawValue(c.activity);
    if (!c.card) continue;
    EXPECT_EQ(status.card()->status(), AccessEvidence::needed);
    ASSERT_FALSE(status.card()->buttons().empty());
    EXPECT_EQ(status.card()->buttons().front()->text(), c.action);
    // The accessibility card's button should reach enableAccess and the automation card's button
    // requestPermissions(), which is why each counter ends at 1.
    status.card()->buttons().front()->click();
  }
  EXPECT_EQ(accessRequests, 1);
  // "Connect to Chrome" lets the next probe ask.
  EXPECT_EQ(live.permissionRequests, 1);
  // The last case was automation, so its card still stands after the loop and its detail text can
  // be read.
  EXPECT_EQ(status.card()->detail(),
            "Let Kaleidrop read whether Chrome’s active tab is loading. Kaleidrop asks Chrome itself, and no "
            "permission prompt appears. You can preview the animation without connecting.");
}

// The store drops its live icon when the orb goes off or another Chrome takes over, perhaps
// while the status still stands: it then shows nothing and keeps no card that reaches it.
TEST(ChromeConnectionStatus, LetsGoOfALiveIconTheStoreReleases) {
  // Held by pointer so that the icon can be destroyed while the status, which was given a
  // reference to it, lives on.
  auto live = std::make_unique<FakeLive>();
  ChromeConnectionStatus status(*live, {});
  live->set(ChromeActivity::automation);
  ASSERT_NE(status.card(), nullptr);
  live.reset();
  EXPECT_EQ(status.card(), nullptr);
  EXPECT_EQ(status.text(), "");
}

TEST(PageLoadingPane, ShowsTheStatusOnlyWhileTheLiveIconFollowsThisApp) {
  // Two fakes that differ only in their URL, to separate "no live icon" from "an icon that follows
  // another Chrome".
  FakeLive same, other(QUrl::fromLocalFile("/Other/Google Chrome.app"));
  const struct {
    const char* what;
    std::optional<bool> spin;
    FakeLive* live;
    bool status;
  } cases[] = {
      {"spin unset", std::nullopt, &same, false},      {"spin off", false, &same, false},
      {"spin on, no live icon", true, nullptr, false}, {"spin on, another Chrome", true, &other, false},
      {"spin on, this Chrome", true, &same, true},
  };
  for (const auto& c : cases) {
    std::vector<bool> switched;
    int previews = 0;
    const LocalApp app{.url = QUrl::fromLocalFile("/Applications/Google Chrome.app/"),
                       .bundleID = "com.google.Chrome",
                       .chromeSpin = c.spin};
    PageLoadingPane pane(app, {.setSpin = [&](bool on, const LocalApp&) { switched.push_back(on); },
                               .live = [&]() -> ChromeLiveIcon* { return c.live; },
                               .preview = [&](const LocalApp&) { ++previews; },
                               .status = {}});
    // An unset optional compared with true gives false, so an unset spin must show as an unchecked
    // box.
    EXPECT_EQ(pane.spinToggle()->isChecked(), c.spin == true) << c.what;
    EXPECT_EQ(pane.status() != nullptr, c.status) << c.what;
    pane.spinToggle()->click();
    // Exactly one call is expected, carrying the flipped state: unset and off give true, on gives
    // false. A second entry would mean that filling in the box at construction was reported as a
    // choice.
    EXPECT_EQ(switched, std::vector<bool>{c.spin != true}) << c.what;
    pane.findChild<QPushButton*>()->click();
    EXPECT_EQ(previews, 1) << c.what;
  }
}

// Two taps a second apart run the example until 1.5 s after the second.
TEST(ChromeExample, RunsOnToOneAndAHalfSecondsAfterTheLastTap) {
  platform::ManualClock clock(0);
  std::vector<std::function<void()>> steps;
  // Stands in for a timer: it checks the delay that is asked for and keeps the step until the test
  // calls it.
  ChromeExample example(clock, [&](double seconds, std::function<void()> step) {
    EXPECT_EQ(seconds, 1.5);
    steps.push_back(std::move(step));
  });
  example.start();
  EXPECT_EQ(example.until(), 1.5);
  clock.advance(1);
  example.start();
  // The second tap comes at 1 s, so the end moves to 1 + 1.5 = 2.5.
  EXPECT_EQ(example.until(), 2.5);
  clock.advance(0.5);
  // The first tap's step falls due at 1.5 s, but the end has moved to 2.5, so it must leave the
  // example running.
  steps.at(0)();
  EXPECT_EQ(example.until(), 2.5);
  clock.advance(1);
  // Now the clock stands at 2.5, and the second tap's step does end it.
  steps.at(1)();
  EXPECT_EQ(example.until(), std::nullopt);

  // Stopped, it ends at once, and its pending step finds nothing to end.
  int changes = 0;
  QObject::connect(&example, &ChromeExample::changed, [&changes] { ++changes; });
  example.start();
  example.stop();
  EXPECT_EQ(example.until(), std::nullopt);
  example.stop();
  // This is the step scheduled by the start() just above, run after the example was already
  // stopped.
  steps.back()();
  // One change for start() and one for the first stop(). The second stop() and the late step must
  // add none.
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace kd
