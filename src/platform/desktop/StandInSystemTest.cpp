#include "platform/desktop/StandInSystem.h"

#include "platform/desktop/LogindWakeNotifier.h"
#include "platform/desktop/PrimaryScreenOrigin.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QSignalSpy>

namespace kd::platform {
namespace {

TEST(StandInSystem, HandsOutTheStandInsTheTestDrives) {
  testing::TestFolder folder;
  StandInSystem standIns(folder.path());
  System& system = standIns.system;
  // An absolute system path maps to the same path below the test folder.
  EXPECT_EQ(system.places.fixedPath("/Applications/Safari.app"), folder.file("Applications/Safari.app"));
  EXPECT_EQ(system.places.home, folder.file("home"));

  QSignalSpy appearanceChanged(&system.appearance, &SystemAppearance::changed);
  EXPECT_EQ(system.appearance.current(), Appearance::light);
  standIns.appearance.set(Appearance::dark);
  // Setting the same value again must stay silent, so the count below is 1 and not 2.
  standIns.appearance.set(Appearance::dark);
  EXPECT_EQ(system.appearance.current(), Appearance::dark);
  EXPECT_EQ(appearanceChanged.count(), 1);

  QSignalSpy woke(&system.wake, &WakeNotifier::woke);
  standIns.wake.wake();
  EXPECT_EQ(woke.count(), 1);
}

TEST(StandInSystem, ServesTheStandInDesktopOnTheTestsClock) {
  testing::TestFolder folder;
  StandInSystem standIns(folder.path(), "26.0");
  const System& system = standIns.system;
  EXPECT_FALSE(system.desktop.trust.isTrusted());
  EXPECT_TRUE(system.desktop.runningApplications.applications().empty());
  EXPECT_EQ(system.desktop.version.majorVersion(), 26);

  DesktopState state;
  state.trusted = true;
  state.reduceMotion = true;
  state.secondsSinceKeyDown = 2;
  standIns.desktop.setState(state);
  // The key-down age given in the state grows with the clock: 2 s plus this 0.5 s reads as 2.5.
  standIns.clock.advance(0.5);
  EXPECT_TRUE(system.desktop.trust.isTrusted());
  EXPECT_TRUE(system.desktop.motion.reduceMotion());
  EXPECT_EQ(system.desktop.input.secondsSinceLastKeyDown(), 2.5);
  EXPECT_EQ(system.clock.mediaTime(), standIns.clock.mediaTime());
}

// The pointer is asked of the X server once for every read within 2 ms of the one that
// asked, and afresh after that, or when the clock goes back.
TEST(SharedPointer, AsksAgainOnlyOnceItsAnswerIsOlderThanGiven) {
  int asked = 0;
  double now = 10;
  // The read at 10.0021 comes 2.1 ms after the first ask and asks again; the one at 10.0035 is
  // only 1.4 ms after that and reuses its answer.
  const auto pointer = sharedPointer([&] { return QPointF(++asked, 0); }, [&] { return now; }, 0.002);
  const struct {
    double at;
    double x;  // the answer: which read it comes from
  } reads[] = {{10, 1}, {10.001, 1}, {10.0019, 1}, {10.0021, 2}, {10.0035, 2}, {10.5, 3}, {10.4, 4}};
  for (const auto& r : reads) {
    now = r.at;
    EXPECT_EQ(pointer().x(), r.x) << r.at;
  }
  EXPECT_EQ(asked, 4);
}

// With motion counted, an answer lasts until the pointer moves, or for a second at most.
TEST(SharedPointer, WithMotionAsksAgainOnlyOnceThePointerMoved) {
  int asked = 0;
  double now = 10;
  std::uint64_t moves = 0;
  const auto pointer =
      sharedPointer([&] { return QPointF(++asked, 0); }, [&] { return now; }, 0.002, [&] { return moves; });
  // At 11.0 the first answer is a full second old and is renewed without motion. At 11.001 the
  // pointer has moved, but the answer is 1 ms old and the 2 ms limit still holds it; 11.003 asks.
  // The last read goes back in time and asks although nothing moved.
  const struct {
    double at;
    std::uint64_t moves;
    double x;  // the answer: which read it comes from
  } reads[] = {{10, 0, 1},     {10.5, 0, 1},   {10.9, 0, 1},    {11.0, 0, 2}, {11.001, 3, 2},
               {11.003, 3, 3}, {11.004, 4, 3}, {11.0061, 4, 4}, {11.9, 4, 4}, {11.0, 4, 5}};
  for (const auto& r : reads) {
    now = r.at;
    moves = r.moves;
    EXPECT_EQ(pointer().x(), r.x) << r.at;
  }
}

TEST(ScriptedFilePanels, AnswersInTurnAndRecordsTheQuestions) {
  ScriptedFilePanels panels;
  panels.answer({"/Applications/Safari.app", "/Applications/Mail.app"});
  panels.answer({"/tmp/Safari.png"});
  panels.answer({});
  // allowsMultipleSelection is left at its default, so the two paths queued first must come back
  // as one.
  const OpenPanelRequest open{
      .allowedTypes = {FileType::applicationBundle}, .directory = "/Applications", .prompt = "Add App"};
  const SavePanelRequest save{.allowedTypes = {FileType::png}, .suggestedName = "Safari.png"};

  // One file at most from a single-selection panel, as a real one.
  EXPECT_EQ(panels.chooseFiles(open), std::vector<std::string>{"/Applications/Safari.app"});
  EXPECT_EQ(panels.chooseSaveFile(save), "/tmp/Safari.png");
  EXPECT_EQ(panels.chooseSaveFile(save), std::nullopt);  // the queued cancel
  EXPECT_TRUE(panels.chooseFiles(open).empty());         // nothing queued: cancelled
  EXPECT_EQ(panels.openRequests, (std::vector<OpenPanelRequest>{open, open}));
  EXPECT_EQ(panels.saveRequests, (std::vector<SavePanelRequest>{save, save}));
}

TEST(LogindWakeNotifier, ReportsOnlyWakingUp) {
  // The address leads to no bus, so the test plays logind's part by calling prepareForSleep
  // itself: true before sleep, false after waking.
  LogindWakeNotifier notifier(QDBusConnection::connectToBus("unix:path=/nonexistent/kd-bus", "kd-no-system-bus"));
  QSignalSpy woke(&notifier, &WakeNotifier::woke);
  notifier.prepareForSleep(true);
  EXPECT_EQ(woke.count(), 0);
  notifier.prepareForSleep(false);
  EXPECT_EQ(woke.count(), 1);
}

}  // namespace
}  // namespace kd::platform
