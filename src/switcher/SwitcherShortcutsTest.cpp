#include "switcher/SwitcherShortcuts.h"

#include "platform/StandInDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kd::switcher {
namespace {

using Action = SwitcherShortcuts::Action;
using platform::InputEvent;
using Type = InputEvent::Type;

constexpr std::uint64_t kCommand = platform::kCommandModifier;
constexpr std::uint64_t kShift = 0x20000;

InputEvent key(Type type, int code, std::uint64_t flags) { return {type, code, flags, {}}; }
InputEvent click(QPointF at) { return {Type::leftMouseUp, 0, kCommand, at}; }

// A trusted stand-in desktop and a started watcher that records its handler's calls.
struct Watcher {
  explicit Watcher(bool secureInput = false, bool trusted = true) : desktop(clock) {
    platform::DesktopState state;
    state.trusted = trusted;
    state.secureInput = secureInput;
    // Must come before start(): without trust there is no tap, and running() stays false.
    desktop.setState(state);
    shortcuts.start([this](Action a) { actions.push_back(a); });
    // Without trust the tap never becomes available, so waiting would use up the whole deadline
    // and fail.
    if (trusted) waitUntil([&] { return shortcuts.tapAvailable(); });
  }

  // Posts the events, lets the tap thread handle them, then delivers to the handler.
  void post(std::initializer_list<InputEvent> events) {
    for (const InputEvent& e : events) desktop.postEvent(e);
    // The tap has to finish first: processEvents() run earlier would find no action to deliver
    // yet.
    shortcuts.waitForTap();
    QCoreApplication::processEvents();
  }

  template <class Condition>
  static void waitUntil(Condition done) {
    // Real time, because the ManualClock stands still unless a test advances it and the deadline
    // would never pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT returns from this function only, so the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(done());
  }

  // Members are built in this order: the desktop takes the clock, and the shortcuts take both.
  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  SwitcherShortcuts shortcuts{desktop.input(), desktop.trust(), clock};
  std::vector<Action> actions;
};

// Key codes used by the tests: 48 is Tab, 53 Escape, 36 Return and 76 keypad Enter.
const InputEvent cmdTab = key(Type::keyDown, 48, kCommand);
const InputEvent cmdUp = key(Type::flagsChanged, 55, 0);
// Spans 100 to 160 on both axes, so a click at (120, 130) is inside and one at (20, 30) outside.
const QRectF kTarget(100, 100, 60, 60);

TEST(SwitcherShortcuts, EventSequencesReachTheHandlerAsTheGestureSays) {
  const struct {
    const char* name;
    std::vector<InputEvent> before;  // then the buttons' frames are handed over
    std::vector<InputEvent> after;
    std::vector<Action> expected;
  } cases[] = {
      {"Command-Tab", {cmdTab}, {}, {Action::tab}},
      {"Command-Shift-Tab", {key(Type::keyDown, 48, kCommand | kShift)}, {}, {Action::tab}},
      {"Tab without Command", {key(Type::keyDown, 48, 0)}, {}, {}},
      {"Escape in a chord", {cmdTab, key(Type::keyDown, 53, kCommand)}, {}, {Action::tab, Action::escape}},
      {"Return before the targets", {cmdTab, key(Type::keyDown, 36, kCommand)}, {}, {Action::tab}},
      {"Return after the targets", {cmdTab}, {key(Type::keyDown, 36, kCommand)}, {Action::tab, Action::release}},
      {"keypad Enter after the targets", {cmdTab}, {key(Type::keyDown, 76, kCommand)}, {Action::tab, Action::release}},
      {"click inside a target", {cmdTab}, {click({120, 130})}, {Action::tab, Action::release}},
      {"click outside the targets", {cmdTab}, {click({20, 30})}, {Action::tab}},
      {"letting go of Command", {cmdTab, cmdUp}, {}, {Action::tab, Action::release}},
      {"letting go of right Command", {cmdTab, key(Type::keyUp, 54, 0)}, {}, {Action::tab, Action::release}},
      {"letting go of Command with no gesture", {cmdUp}, {}, {}},
      {"letting go twice", {cmdTab, cmdUp, cmdUp}, {}, {Action::tab, Action::release}},
  };
  for (const auto& c : cases) {
    Watcher w;
    // One post per event lets each action reach the handler before the next event; a single batch
    // would drop the earlier ones.
    for (const InputEvent& e : c.before) w.post({e});
    // Handed over only now because targets count only while a chord is live, which the events
    // before have to start.
    w.shortcuts.setSelectionTargets({kTarget});
    for (const InputEvent& e : c.after) w.post({e});
    EXPECT_EQ(w.actions, c.expected) << c.name;
  }
}

TEST(SwitcherShortcuts, TwoQuickActionsReachTheHandlerAsTheLaterOnly) {
  Watcher w;
  // No event loop runs between these two, so Escape's action replaces Tab's before the handler
  // sees it.
  w.post({cmdTab, key(Type::keyDown, 53, kCommand)});
  EXPECT_EQ(w.actions, std::vector<Action>{Action::escape});
  EXPECT_TRUE(w.shortcuts.cancelled());
}

TEST(SwitcherShortcuts, GestureStateFollowsTheChord) {
  Watcher w;
  // Later checks are relative to this number: from 0, the first chord gives 1, its second Tab
  // still 1, the next chord 2, and stop() something above 2.
  const std::uint64_t before = w.shortcuts.opening();
  w.post({cmdTab});
  EXPECT_EQ(w.shortcuts.opening(), before + 1);
  EXPECT_TRUE(w.shortcuts.hasLiveChord());
  // Taking the pending open clears it, so the second call finds nothing.
  EXPECT_TRUE(w.shortcuts.takePendingOpen());
  EXPECT_FALSE(w.shortcuts.takePendingOpen());
  w.post({cmdTab});  // the next Tab of the same chord
  EXPECT_EQ(w.shortcuts.opening(), before + 1);
  w.post({cmdUp});
  EXPECT_FALSE(w.shortcuts.permitsOpening());
  // Targets outside a chord are ignored: Return after the next Tab does nothing.
  w.shortcuts.setSelectionTargets({kTarget});
  // Had Return acted as a release, permitsOpening() would be false below, as it is after cmdUp.
  w.post({cmdTab, key(Type::keyDown, 36, kCommand)});
  EXPECT_EQ(w.shortcuts.opening(), before + 2);
  EXPECT_TRUE(w.shortcuts.permitsOpening());

  w.shortcuts.stop();
  EXPECT_FALSE(w.shortcuts.running());
  // An identifier kept from before stop() no longer matches the current one.
  EXPECT_GT(w.shortcuts.opening(), before + 2);
  EXPECT_TRUE(w.shortcuts.permitsOpening());
  EXPECT_FALSE(w.shortcuts.hasLiveChord());
  EXPECT_FALSE(w.shortcuts.takePendingOpen());
}

TEST(SwitcherShortcuts, AStandbyBeginsOnlyWithSecureInputOrNoTap) {
  const struct {
    const char* name;
    bool trusted, secure, begins;
  } cases[] = {
      {"tap, no secure input", true, false, false},
      {"tap, secure input", true, true, true},
      {"no trust, so no tap", false, false, true},
  };
  for (const auto& c : cases) {
    Watcher w(c.secure, c.trusted);
    EXPECT_EQ(w.shortcuts.running(), c.trusted) << c.name;
    const std::uint64_t gesture = w.shortcuts.opening();
    EXPECT_EQ(w.shortcuts.beginModifierStandby(), c.begins) << c.name;
    EXPECT_EQ(w.shortcuts.isInStandby(), c.begins) << c.name;
    EXPECT_EQ(w.shortcuts.opening(), gesture + (c.begins ? 1 : 0)) << c.name;
    // Refused in every case: either a standby is already on, or none was allowed to begin.
    EXPECT_FALSE(w.shortcuts.beginModifierStandby()) << c.name;  // one at a time
    EXPECT_EQ(w.shortcuts.endModifierStandby(), c.begins) << c.name;
    // Ending a standby forbids opening, as letting go of Command does; where none began, opening
    // stays permitted.
    EXPECT_EQ(w.shortcuts.permitsOpening(), !c.begins) << c.name;
    EXPECT_FALSE(w.shortcuts.endModifierStandby()) << c.name;
  }
}

TEST(SwitcherShortcuts, AStandbyGestureKeepsItsIdentifierWhenTheTapSeesTab) {
  Watcher w(/*secureInput=*/true);
  ASSERT_TRUE(w.shortcuts.beginModifierStandby());
  const std::uint64_t gesture = w.shortcuts.opening();
  // Changes a copy of the current state, so trust stays as it was and only secure input goes off.
  w.desktop.setState([&] {
    auto s = w.desktop.state();
    s.secureInput = false;
    return s;
  }());
  w.post({cmdTab});
  // Tab joins the gesture the standby began instead of starting another, so the number does not go
  // up.
  EXPECT_EQ(w.shortcuts.opening(), gesture);
  EXPECT_FALSE(w.shortcuts.isInStandby());
  EXPECT_TRUE(w.shortcuts.hasLiveChord());
}

TEST(SwitcherShortcuts, RevealHoldsTheArtworkUntilTheGestureEnds) {
  // Both ways of ending a gesture, letting go of Command and Escape, have to hide the artwork.
  for (const InputEvent& end : {cmdUp, key(Type::keyDown, 53, kCommand)}) {
    Watcher w;
    int repaints = 0;
    auto artwork = w.shortcuts.registerArtwork([&] { ++repaints; }, false);
    EXPECT_FALSE(artwork->visibleAt(w.clock.mediaTime()));
    w.post({cmdTab});
    const double t0 = w.clock.mediaTime();
    ASSERT_TRUE(w.shortcuts.reveal(*artwork));
    EXPECT_EQ(artwork->visibleUntil(), t0 + SwitcherShortcuts::kHold);
    // A second reveal within 20 ms makes no new hold.
    w.clock.advance(0.02);
    ASSERT_TRUE(w.shortcuts.reveal(*artwork));
    // The clock is at t0 + 0.02 here, yet the evidence still dates from the first reveal.
    EXPECT_EQ(artwork->lastEvidence(), t0);
    EXPECT_TRUE(artwork->visibleAt(w.clock.mediaTime()));
    // The end of the hold is exclusive: at exactly t0 + kHold the artwork is already hidden.
    EXPECT_FALSE(artwork->visibleAt(t0 + SwitcherShortcuts::kHold));
    // Later than the spacing, the hold is renewed.
    w.clock.advance(0.01);
    ASSERT_TRUE(w.shortcuts.reveal(*artwork));
    EXPECT_EQ(artwork->lastEvidence(), t0 + 0.03);

    w.post({end});
    EXPECT_FALSE(artwork->visibleAt(w.clock.mediaTime()));
    EXPECT_GE(repaints, 1);  // hidden at once
    // With the gesture over, reveal() refuses and must not bring the artwork back.
    EXPECT_FALSE(w.shortcuts.reveal(*artwork));
    EXPECT_FALSE(artwork->visibleAt(w.clock.mediaTime()));
  }
}

TEST(SwitcherShortcuts, TheHoldsEndRepaints) {
  Watcher w;
  int repaints = 0;
  auto artwork = w.shortcuts.registerArtwork([&] { ++repaints; }, true);
  w.post({cmdTab});
  ASSERT_TRUE(w.shortcuts.reveal(*artwork));
  // Nothing advances the manual clock here; qWaitFor() keeps the event loop running for up to five
  // real seconds until the repaint is counted.
  EXPECT_TRUE(QTest::qWaitFor([&] { return repaints == 1; }, 5000));
}

// The kernel keeps 15 bytes of a thread name.
TEST(SwitcherShortcuts, TheTapThreadCarriesItsName) {
  Watcher w;
  bool found = false;
  // Linux lists each thread of the process as a directory here, with the thread's name in its comm
  // file.
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    // trimmed() drops the newline the kernel adds; the expected text is exactly 15 characters, the
    // longest name that fits.
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Kaleidrop switc") found = true;
  }
  EXPECT_TRUE(found);
  // Stopping comes after the scan, since the thread is listed only while it lives.
  w.shortcuts.stop();
}

}  // namespace
}  // namespace kd::switcher
