// What an AI tile shows: when it rebuilds its still, plays a transition or a strip, and
// at which rates the panels and the native tile draw them.
#include "dock/native/NativeTileRoute.h"
#include "finish/UsageTransition.h"
#include "live/ai/dock/AssistantPanelArtwork.h"
#include "live/ai/dock/AssistantRenderState.h"
#include "live/ai/dock/DockAssistantTile.h"
#include "live/ai/testing/AssistantTileScene.h"

#include "switcher/SwitcherSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kd {
namespace {

using testing::AssistantTileScene;

Style waterStyle() {
  Style style;
  style.hidesUsage = false;
  style.waterEnabled = true;
  return style;
}

// A style whose labels are conditional, so they come from the overlay and not from the still or
// the strip.
Style hoverLabels() {
  Style style;
  style.hidesUsage = false;
  style.percentageVisibility = UsageVisibility::hover;
  return style;
}

void reduceMotion(AssistantTileScene& scene, bool on) {
  scene.scene.change([on](platform::DesktopState& s) { s.reduceMotion = on; });
}

// The half cases fix the direction of rounding: 0.125 times 20 is 2.5, which goes to 3 and gives
// 0.15, and -0.125 mirrors it. Exact comparison works because dividing 3 by 20 gives the same
// double as the literal 0.15.
TEST(AssistantTileFrames, TheTiltFollowsTheRollInSteps) {
  struct Case {
    double roll, tilt;
  };
  for (const Case c : {Case{0.12, 0.1}, Case{0.13, 0.15}, Case{0.125, 0.15}, Case{-0.125, -0.15}, Case{0, 0},
                       Case{std::nan(""), 0}, Case{std::numeric_limits<double>::infinity(), 0}}) {
    EXPECT_EQ(quantizedTilt(c.roll), c.tilt) << c.roll;
  }
  // A water style with a reading asks for the sensor and draws with its roll.
  AssistantTileScene scene;
  // The style is set before the start, but the sensor also needs a reading, so it is asked for
  // only once the reading of 40 is in place.
  scene.store.profile->style = waterStyle();
  scene.roll = 0.13;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  EXPECT_TRUE(scene.tile->sensor());
  EXPECT_EQ(scene.sensorStarts, 1);
  ASSERT_TRUE(scene.tile->rendered());
  EXPECT_EQ(scene.tile->rendered()->tilt, 0.15);
  scene.tile->disable();
  // Disabling the tile must let go of the sensor it started, or the sensor would run on for a tile
  // that is not shown.
  EXPECT_EQ(scene.sensorStops, 1);
}

TEST(AssistantTileFrames, AReadingOlderThanFifteenMinutesShowsNoPercentage) {
  // The ages lie one second to either side of the 900-second limit. Age 0 marks the third case,
  // where the reading is fresh but its percentage is NaN, so only the check for a finite number
  // can reject it.
  for (const auto& [age, shown] : {std::pair{899.0, std::optional(40.0)}, std::pair{901.0, std::optional<double>()},
                                   std::pair{0.0, std::optional<double>()}}) {
    AssistantTileScene scene;
    scene.start();
    // A percentage that is not a number counts as none.
    scene.store.reading = scene.reading(age == 0 ? std::nan("") : 40, age);
    scene.pass();
    ASSERT_TRUE(scene.tile->rendered()) << age;
    EXPECT_EQ(scene.tile->rendered()->percent, shown) << age;
  }
}

TEST(AssistantTileFrames, ANewPercentagePlaysATransitionOfNineTenthsOfASecond) {
  AssistantTileScene scene;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  // Going from no percentage to 40 gives the transition no starting value, so the still changes at
  // once.
  EXPECT_FALSE(scene.tile->transitionRunning());
  scene.store.reading = scene.reading(55);
  scene.pass();
  const double start = scene.now();
  EXPECT_TRUE(scene.tile->transitionRunning());
  const QImage first = scene.tile->rawFrame();
  // 0.85 seconds is still inside the transition and 0.901 just past it. Afterwards rawFrame falls
  // through to the still, because this tile is neither answering nor showing water and so has no
  // strip.
  scene.setNow(start + 0.85);
  EXPECT_TRUE(scene.tile->transitionRunning());
  EXPECT_NE(scene.tile->rawFrame(), first);
  scene.setNow(start + 0.901);
  EXPECT_FALSE(scene.tile->transitionRunning());
  EXPECT_EQ(scene.tile->rawFrame(), scene.tile->still());
}

TEST(AssistantTileFrames, TheFirstReadingAfterAHideStartsNoTransition) {
  AssistantTileScene scene;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  scene.dockTile(false);
  scene.pass();
  // Hiding clears the rendered state, and with it the old 40 that a transition to 55 would have
  // started from.
  EXPECT_FALSE(scene.tile->rendered());
  scene.dockTile(true);
  scene.store.reading = scene.reading(55);
  scene.pass();
  EXPECT_EQ(scene.tile->rendered()->percent, 55);
  EXPECT_FALSE(scene.tile->transitionRunning());
}

// Answering, then not, then again: the strip of the first answer is parked and shown
// again without rendering.
TEST(AssistantTileFrames, AnsweringAgainReusesTheParkedStrip) {
  AssistantTileScene scene;
  scene.start();
  // The first pass renders the strip, the second parks it and shows the still, and the third takes
  // it from the cache. A count of one strip proves that the third pass did not render.
  for (const bool answering : {true, false, true}) {
    scene.responding = answering;
    scene.pass();
    EXPECT_EQ(scene.tile->frames().has_value(), answering);
  }
  EXPECT_EQ(scene.strips, 1);
}

TEST(AssistantTileFrames, ReducedMotionShowsNoStripAndDropsARunningTransition) {
  AssistantTileScene scene;
  // Answering provides the strip and the step from 40 to 55 the transition, so both are present
  // when motion is reduced. The percentage stays at 55 in the last pass, so the still is not
  // rebuilt and the transition has to be dropped by the branch that wants no strip.
  scene.responding = true;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  scene.store.reading = scene.reading(55);
  scene.pass();
  ASSERT_TRUE(scene.tile->transitionRunning());
  ASSERT_TRUE(scene.tile->frames());
  reduceMotion(scene, true);
  scene.pass();
  EXPECT_FALSE(scene.tile->transitionRunning());
  EXPECT_FALSE(scene.tile->frames());
  EXPECT_FALSE(scene.tile->rendered()->thinking);
}

TEST(AssistantTileFrames, HoverLabelsAreLeftOutOfTheStillAndTheStrip) {
  AssistantTileScene scene;
  scene.store.profile->style = hoverLabels();
  // A countdown label is added so that the test covers both kinds of label: the percentage must be
  // hidden and the countdown switched off.
  scene.store.profile->style.countdownMode = CountdownMode::label;
  // Without water, only answering makes the tile ask for a strip, and the test needs one to look
  // at its style.
  scene.responding = true;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  ASSERT_FALSE(scene.composedStyles.empty());
  ASSERT_FALSE(scene.stripStyles.empty());
  for (const Style& drawn : {scene.composedStyles.back(), scene.stripStyles.back()}) {
    EXPECT_EQ(drawn.hidePercentage, true);
    EXPECT_EQ(drawn.countdownMode, CountdownMode::off);
  }
  // The state keeps the full style, labels included. Were the reduced style stored, each pass
  // would see a change and render again.
  EXPECT_EQ(scene.tile->rendered()->style, scene.store.profile->style);
  // The labels are laid over per surface, so the editor draws such a style itself.
  EXPECT_TRUE(scene.tile->previewFrame(scene.store.profile->style).isNull());
}

// The pointer over the tile reveals a hover label: under Reduce Motion at once, otherwise
// fading in from nothing (the clock stands still here, so it is not yet seen).
TEST(AssistantTileFrames, UnderReduceMotionAHoverLabelShowsAtOnce) {
  // The wall clock is frozen so that both draws see the same time, and a difference between the
  // images can come only from the pointer.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (const bool reduced : {false, true}) {
    AssistantTileScene scene;
    scene.parts.now = [now] { return now; };
    scene.store.profile->style = hoverLabels();
    reduceMotion(scene, reduced);
    scene.start();
    scene.store.reading = scene.reading(40);
    scene.pass();
    scene.scene.run(0.1);
    scene.tile->draw(0);
    const QImage resting = scene.tile->view(0).image();
    const QRectF tile = scene.tile->panel(0).artworkScreenFrame();
    ASSERT_FALSE(tile.isEmpty());
    // labeledFrame passes the pointer through toScreen before testing it against the panel's
    // frame, so the tile's centre is converted here to arrive back inside that frame.
    scene.scene.change([&](platform::DesktopState& s) { s.pointer = scene.scene.clock.toScreen(tile.center()); });
    scene.tile->draw(0);
    // The comparison must equal `reduced`: a changed image under Reduce Motion, the same image
    // with full motion.
    EXPECT_EQ(scene.tile->view(0).image() != resting, reduced) << (reduced ? "reduced" : "full motion");
  }
}

TEST(AssistantTileFrames, ThePreviewBorrowsTheFrameOnlyForTheSameStyle) {
  AssistantTileScene scene;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  const Style shown = scene.store.profile->style;
  EXPECT_FALSE(scene.tile->previewFrame(shown).isNull());
  Style labelChanged = shown;
  // One label setting is enough to refuse the frame, since the whole style is compared and the
  // label is already drawn into the frame.
  labelChanged.hidePercentage = true;
  EXPECT_TRUE(scene.tile->previewFrame(labelChanged).isNull());
}

TEST(AssistantTileFrames, AStripForAStyleThatMovedOnIsDropped) {
  AssistantTileScene scene;
  scene.startHeldStrip();
  // The style changes while the strip is held back, so the finished strip meets a profile that no
  // longer matches and showStrip is not called. That is why the state still says it is not
  // thinking.
  scene.store.profile->style.hue = 40;
  scene.holdStrips = false;
  scene.finishPass();
  EXPECT_FALSE(scene.tile->frames());
  EXPECT_FALSE(scene.tile->rendered()->thinking);
  // The next pass makes the strip for the new style.
  scene.pass();
  // The rendered state was left alone when the strip was dropped, so this pass finds a difference
  // and renders with hue 40.
  EXPECT_TRUE(scene.tile->frames());
  EXPECT_EQ(scene.tile->rendered()->style.hue, 40);
}

TEST(AssistantTileFrames, AStripOfAHiddenOrRemovedTileStopsWithinOneFrame) {
  const struct {
    const char* name;
    void (*end)(AssistantTileScene&);
  } ends[] = {
      {"disabled", [](AssistantTileScene& s) { s.tile->disable(); }},
      {"removed", [](AssistantTileScene& s) { s.tile.reset(); }},
  };
  for (const auto& end : ends) {
    AssistantTileScene scene;
    scene.startHeldStrip();
    // The tile ends before the strip is released, so the renderer finds the stop already requested
    // when it goes on.
    end.end(scene);
    scene.holdStrips = false;
    // The renderer runs on a pool thread, so the test waits for it to report the stop; the
    // counters are read with load for the same reason.
    QTRY_COMPARE_WITH_TIMEOUT(scene.stripsStopped.load(), 1, 10000);
    EXPECT_LE(scene.stripFramesDrawn.load(), 1) << end.name;
    // Only the disabled tile still exists here; the removed one has nothing left to ask.
    if (scene.tile) {
      scene.finishPass();
      EXPECT_FALSE(scene.tile->frames()) << end.name;
    }
  }
}

TEST(AssistantTileFrames, AnUnchangedPassRendersNothing) {
  AssistantTileScene scene;
  scene.start();
  scene.store.reading = scene.reading(40);
  scene.pass();
  // The count is taken after the first pass with the reading. The two passes that follow build an
  // equal state and return before composing anything.
  const int composed = scene.composed;
  scene.pass();
  scene.pass();
  EXPECT_EQ(scene.composed, composed);
}

// The rates at which the panels draw, or, where native tiles are allowed, the native tile
// (which then stops the panels).
TEST(AssistantTileTracking, PanelAndNativeRates) {
  const auto water = [](AssistantTileScene& s) {
    s.store.profile->style = waterStyle();
    s.stripFrames = 120;
    s.stripColumns = 11;
  };
  struct Case {
    const char* name;
    std::function<void(AssistantTileScene&)> setup;
    double panelRate;
    double nativeRate;
  };
  // The rates are draws per second. A still needs one native draw per second, while hover labels
  // need 60 on either route because they can change with the pointer between passes.
  const Case cases[] = {
      {"still", [](AssistantTileScene&) {}, 30, 1},
      {"hover labels", [](AssistantTileScene& s) { s.store.profile->style = hoverLabels(); }, 60, 60},
      {"thinking strip", [](AssistantTileScene& s) { s.responding = true; }, 30, 30},
      {"water strip at rest", water, 60, 30},
      {"thinking water strip",
       [&](AssistantTileScene& s) {
         water(s);
         s.responding = true;
       },
       60, 60},
  };
  for (const Case& c : cases) {
    // Each case runs on both routes, and the route that is not in use must be idle: the panels
    // track exactly when native tiles are not allowed.
    for (const bool native : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (native ? ", native" : ""));
      AssistantTileScene scene(Product::cursor, native);
      c.setup(scene);
      scene.start();
      scene.store.reading = scene.reading(40);
      scene.pass();
      EXPECT_EQ(scene.tile->panel(0).tracking(), !native);
      EXPECT_EQ(scene.tile->panel(1).tracking(), !native);
      if (native) {
        ASSERT_NE(scene.tile->route().tile(), nullptr);
        // The native tile reports an interval, so the expected rate is inverted: 60 per second
        // becomes 1/60 of a second.
        EXPECT_DOUBLE_EQ(scene.tile->route().tile()->frameInterval(), 1 / c.nativeRate);
      } else {
        EXPECT_EQ(scene.tile->panel(0).refreshRate(), c.panelRate);
      }
    }
  }
}

// Two Command-Tab gestures while the application answers, through the stand-in's input
// stream: the first draws the strip cell by cell, each later one shows one plain cell
// and then plays the strip.
TEST(AssistantTileTracking, TheSwitcherPlaysTheStripFromTheSecondGestureOn) {
  AssistantTileScene scene;
  // With this function unset, drawInto takes the gesture's number from the overlay clock, so the
  // posted events decide when a new gesture begins.
  scene.parts.opening = {};  // the real gestures' numbers
  scene.responding = true;
  scene.start();
  ASSERT_TRUE(scene.tile->frames());
  dock::testing::OverlayScene& overlay = scene.scene;
  const auto post = [&](const platform::InputEvent& event) {
    overlay.postToTap(event);
    QCoreApplication::processEvents();
  };
  using Type = platform::InputEvent::Type;
  const AssistantPanelArtwork& button = scene.tile->view(1);
  // The third gesture shows that the plain cell followed by playing repeats for each new number
  // and is not a single step after the first gesture.
  for (const int gesture : {1, 2, 3}) {
    SCOPED_TRACE(gesture);
    post({Type::flagsChanged, 55, platform::kCommandModifier, {}});
    overlay.run(1.0 / 60);
    post({Type::keyDown, 48, platform::kCommandModifier, {}});
    overlay.change([](platform::DesktopState& s) {
      switcher::testing::showSwitcher(s, switcher::testing::switcherList({{"Safari"}, {"Cursor"}}));
    });
    // The panel does not appear at once, so the scene is run one sixtieth of a second at a time
    // until it is visible, for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          overlay.run(1.0 / 60);
          return scene.tile->panel(1).isVisible();
        },
        5000));
    // Gives the visible panel time for several draws: a later gesture may need one for its plain
    // cell and another to begin playing.
    overlay.run(0.1);
    const std::uint64_t opening = overlay.clock.shortcuts().opening();
    if (gesture == 1) {
      EXPECT_FALSE(button.playing());
      // Drawing cell by cell goes through setImage, which records no gesture; only showFirstFrame
      // does, so the value is still unset.
      EXPECT_FALSE(button.openingShown());
    } else {
      EXPECT_EQ(button.openingShown(), opening);
      EXPECT_TRUE(button.playing());
    }
    // The modifier is released and the switcher closed, so the next round starts from a hidden
    // panel and a new gesture.
    post({Type::flagsChanged, 55, 0, {}});
    overlay.change([](platform::DesktopState& s) { switcher::testing::showSwitcher(s, std::nullopt); });
    overlay.run(0.1);
  }
}

}  // namespace
}  // namespace kd
