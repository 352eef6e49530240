// The AI tile's loop on the stand-in desktop: when it fetches usage, what it stores and
// reports, and how it stops.
#include "live/ai/dock/DockAssistantTile.h"

#include "dock/native/NativeTileRoute.h"
#include "live/ai/dock/SensorClients.h"
#include "live/ai/product/ThinkingPulse.h"
#include "live/ai/testing/AssistantTileScene.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace kd {
namespace {

using testing::AssistantTileScene;

// The stored 30 % predates the process now followed, so the first pass drops it and asks for a
// fresh reading. That pass starts in the tile's constructor, which is why the store is filled
// before start().
TEST(AssistantTileLoop, TheFirstPassFollowsTheRunningAppClearsItsReadingAndFetches) {
  AssistantTileScene scene;
  scene.store.reading = scene.reading(30);
  scene.parts.pause = 0.35;
  scene.start();
  EXPECT_EQ(scene.tile->observedPid(), scene.pid);
  EXPECT_FALSE(scene.store.reading);
  EXPECT_TRUE(scene.tile->fetching());
  EXPECT_EQ(scene.tile->lastRefresh(), scene.now());
  // The next pass is due 0.35 s after this one ended.
  EXPECT_TRUE(scene.tile->loopArmed());
  // The pause in seconds times 1000, as endPass passes it to the timer.
  EXPECT_EQ(scene.tile->loopInterval(), 350);
}

// A response that ends at t asks for a fetch at t + 2, but never sooner than 8 s after
// the previous fetch started.
TEST(AssistantTileLoop, AFetchFollowsTheEndOfAResponse) {
  // With a fetch 5 s before the end at t, t + 2 is only 7 s after it, so the 8 s minimum moves the
  // next one to t + 3. With 20 s, t + 2 is already 22 s after it and the 2 s delay decides.
  struct Case {
    double lastFetchAgo;
    double expectedAfterEnd;
  };
  for (const Case c : {Case{5, 3}, Case{20, 2}}) {
    SCOPED_TRACE(c.lastFetchAgo);
    AssistantTileScene scene;
    scene.start();
    scene.answer(scene.reading(10));
    const double t = scene.now() + 60;
    // Fetched on schedule while responding, the last time c.lastFetchAgo before t.
    scene.responding = true;
    // This is 55 s or 40 s after the first fetch, beyond the 30 s interval of a responding
    // application, so the pass fetches by schedule.
    scene.setNow(t - c.lastFetchAgo);
    scene.pass();
    ASSERT_TRUE(scene.tile->fetching());
    scene.answer(scene.reading(10));
    // Still responding, 4.5 s or 19.5 s after that fetch: too early for another, so the slot is
    // free when the response ends.
    scene.setNow(t - 0.5);
    scene.pass();
    scene.responding = false;
    // Stays at -1 if no pass within 6 s fetches, which fails the comparison below instead of
    // looping on.
    double fetchedAt = -1;
    for (double now = t; now <= t + 6 && fetchedAt < 0; now += 0.5) {
      scene.setNow(now);
      scene.pass();
      if (scene.tile->fetching()) fetchedAt = now;
    }
    EXPECT_EQ(fetchedAt, t + c.expectedAfterEnd);
  }
}

TEST(AssistantTileLoop, ASignedOutProfileIsFetchedEveryFiveMinutes) {
  AssistantTileScene scene;
  scene.start();
  scene.answer(UsageFailure::signedOut);
  const double start = scene.tile->lastRefresh();
  // Responding would normally shorten the interval to 30 s, so the checks at 60 s and 299.5 s show
  // that the signed-out interval wins.
  scene.responding = true;
  for (const double later : {60.0, 299.5}) {
    scene.setNow(start + later);
    scene.pass();
    EXPECT_FALSE(scene.tile->fetching()) << later;
  }
  scene.setNow(start + 300);
  scene.pass();
  EXPECT_TRUE(scene.tile->fetching());
}

// refreshUsage returns before it writes lastRefresh_ while a fetch is in flight, so neither the
// time nor the number of waiting reads moves.
TEST(AssistantTileLoop, ARefreshDuringAFetchChangesNothing) {
  AssistantTileScene scene(Product::chat);
  scene.start();
  const double first = scene.tile->lastRefresh();
  scene.setNow(first + 1);
  scene.tile->refreshUsage();
  EXPECT_EQ(scene.tile->lastRefresh(), first);
  EXPECT_EQ(scene.waitingReads(), 1U);
}

TEST(AssistantTileLoop, ARelaunchBetweenPassesHidesFollowsTheNewProcessAndFetchesAgain) {
  AssistantTileScene scene;
  scene.start();
  scene.answer(scene.reading(40));
  ASSERT_TRUE(scene.store.reading);
  // Moves the clock so that the last check can tell the new fetch from the first one.
  scene.setNow(scene.now() + 1);
  // Another real process, so that the new instance has a pid of its own.
  const pid_t relaunched = getppid();
  scene.launch(relaunched);
  scene.pass();
  EXPECT_EQ(scene.tile->observedPid(), relaunched);
  EXPECT_FALSE(scene.store.reading);
  EXPECT_TRUE(scene.tile->fetching());
  EXPECT_EQ(scene.tile->lastRefresh(), scene.now());
}

// The answer arrives after disable(): its callback still runs and frees the fetch slot, but finds
// the fetch cancelled and leaves the store alone. A later poll() returns at once, so nothing arms
// the loop again.
TEST(AssistantTileLoop, DisablingDuringAFetchCancelsItEndsTheLoopAndHides) {
  AssistantTileScene scene(Product::claude, true);
  scene.start();
  ASSERT_TRUE(scene.tile->fetching());
  scene.tile->disable();
  scene.answer(scene.reading(40));
  EXPECT_FALSE(scene.store.reading);
  EXPECT_EQ(scene.store.writes, 1);  // only the clearing of the first pass
  EXPECT_FALSE(scene.tile->fetching());
  EXPECT_FALSE(scene.tile->loopArmed());
  EXPECT_FALSE(scene.tile->panel(0).tracking());
  EXPECT_FALSE(scene.tile->panel(1).tracking());
  EXPECT_EQ(scene.tile->route().tile(), nullptr);
  scene.tile->poll();
  EXPECT_FALSE(scene.tile->passRunning());
  EXPECT_FALSE(scene.tile->loopArmed());
}

// Each case runs the first pass and one more, then compares the tile's own status with what the
// store was told. The store's status stays empty where no usage answer was given.
TEST(AssistantTileLoop, StatusesOfACursorTile) {
  struct Case {
    const char* name;
    std::function<void(AssistantTileScene&)> before;  // before the tile starts
    std::function<void(AssistantTileScene&)> after;   // after its first pass
    std::string tileStatus;
    std::string storeStatus;
    bool signIn;
  };
  const Case cases[] = {
      {"not running", [](AssistantTileScene& s) { s.launch(std::nullopt); }, {}, "Waiting for Cursor", "", false},
      {"signed out",
       {},
       [](AssistantTileScene& s) { s.answer(UsageFailure::signedOut); },
       "Idle",
       "Sign in to Cursor to show usage.",
       true},
      {"unavailable",
       {},
       [](AssistantTileScene& s) { s.answer(UsageFailure::unavailable); },
       "Idle",
       "Cursor usage unavailable.",
       false},
      {"reset in the past",
       {},
       [](AssistantTileScene& s) {
         // A reading whose reset time has passed is kept in the store, but the status calls the
         // usage unavailable.
         Reading past = s.reading(40);
         past.reset = QDateTime::currentDateTimeUtc().addSecs(-60);
         s.answer(past);
         EXPECT_TRUE(s.store.reading);
       },
       "Idle",
       "Usage unavailable",
       false},
      {"valid reading", {}, [](AssistantTileScene& s) { s.answer(s.reading(40)); }, "Idle", "Live usage", false},
      {"access refused",
       [](AssistantTileScene& s) { s.accessError = -25211; },
       {},
       "Allow access to Cursor for thinking",
       "",
       false},
      {"no Dock children", [](AssistantTileScene& s) { s.dockTile(false); }, {}, "Allow access to the Dock", "", false},
      {"responding", [](AssistantTileScene& s) { s.responding = true; }, {}, "Responding", "", false},
      {"pulse switch off",
       [](AssistantTileScene& s) {
         // The detector reports a response, yet the pass masks it because the animation switch is
         // off, so the status is Idle.
         s.responding = true;
         s.scene.defaults.set(kAnimateCursor, false);
       },
       {},
       "Idle",
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kd::testing::LogCapture log;
    AssistantTileScene scene;
    // Has to precede start(), because the tile's first pass already looks up the application and
    // the Dock.
    if (c.before) c.before(scene);
    scene.start();
    if (c.after) c.after(scene);
    // The second pass reaches the same status, which must not be logged again.
    scene.pass();
    EXPECT_EQ(scene.tile->status(), c.tileStatus);
    EXPECT_EQ(scene.store.status, c.storeStatus);
    EXPECT_EQ(scene.store.signIn, c.signIn);
    // Reported once, however many passes agree.
    EXPECT_EQ(log.take().count("kaleidrop.ai.AssistantTile: Activity: " + QString::fromStdString(c.tileStatus)), 1);
  }
}

// The missing Dock tile would otherwise give "Allow access to the Dock"; where native tiles are
// allowed, the empty Dock list is not consulted.
TEST(AssistantTileLoop, NativeTilesSkipTheDockAccessCheck) {
  AssistantTileScene scene(Product::cursor, true);
  scene.dockTile(false);
  scene.start();
  EXPECT_EQ(scene.tile->status(), "Idle");
}

// The first pass installs onUsageChange as part of its fetch, so each change is made after start()
// and the handler is then called directly. It must drop the reading when the store no longer names
// this tile or when the application is gone.
TEST(AssistantTileLoop, ChangesShownByTheDashboardReachOnlyTheCurrentTileOfARunningApp) {
  struct Case {
    const char* name;
    std::function<void(AssistantTileScene&)> change;
    bool stored;
  };
  const Case cases[] = {
      {"current", [](AssistantTileScene&) {}, true},
      {"replaced", [](AssistantTileScene& s) { s.store.tile = nullptr; }, false},
      {"quit", [](AssistantTileScene& s) { s.launch(std::nullopt); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssistantTileScene scene(Product::claude);
    scene.start();
    c.change(scene);
    const Reading shown = scene.reading(55);
    scene.dashboards.dashboard.onUsageChange(shown);
    // The first pass cleared the store, so a value here can only come from the handler.
    EXPECT_EQ(scene.store.reading.has_value(), c.stored);
    EXPECT_EQ(scene.store.status, c.stored ? "Live usage" : "");
  }
}

// Clients are counted by id, not by call: switching `a` on twice still needs one switch-off, and a
// second switch-off of `a` does not release the sensor that `b` holds. Once `b` has left too, a
// new client starts it a second time.
TEST(SensorClients, TheFirstClientStartsTheSensorAndTheLastOneOutStopsIt) {
  int starts = 0, stops = 0;
  SensorClients clients([&] { ++starts; }, [&] { ++stops; });
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  struct Step {
    const QUuid* id;
    bool on;
    int starts, stops;
  };
  for (const Step step : {Step{&a, true, 1, 0}, Step{&b, true, 1, 0}, Step{&a, true, 1, 0}, Step{&a, false, 1, 0},
                          Step{&a, false, 1, 0}, Step{&b, false, 1, 1}, Step{&b, true, 2, 1}}) {
    clients.set(*step.id, step.on);
    EXPECT_EQ(starts, step.starts);
    EXPECT_EQ(stops, step.stops);
  }
}

}  // namespace
}  // namespace kd
