#include "decorations/views/DressUpControls.h"

#include "artwork/controls/ControlTesting.h"
#include "artwork/controls/SegmentedPicker.h"
#include "decorations/views/AccessorySample.h"
#include "decorations/views/AccessoryTile.h"
#include "decorations/views/DressUpRows.h"
#include "decorations/views/DressUpViewsTesting.h"
#include "platform/StandInDesktop.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kd {
namespace {

using platform::DesktopState;
using platform::ManualClock;
using platform::StandInDesktop;

// Owns everything a panel refers to: the bound record, the artwork, the clock and the desktop.
// Panels hold references to these and callbacks into the fixture, so a panel must be destroyed
// before the fixture is.
class DressUpControlsTest : public ::testing::Test {
 protected:
  DressUpControlsTest() { app.bundleID = "com.example.Decorated"; }

  // Builds a panel without showing it, so that a test can decide when loading starts. The binding
  // reads and replaces `record` directly; a test may therefore also change `record` behind the
  // panel's back.
  std::unique_ptr<DressUpControls> panel() {
    Binding<DressUp> binding{[this] { return record; },
                             [this](const DressUp& value) {
                               record = value;
                               ++writes;
                             }};
    DressUpSampleSources sources;
    sources.artworkBeforeDressUp = [this](const LocalApp&) {
      // Counts how often the panel asks for the undecorated artwork, which tells a reload from a
      // call that was ignored.
      ++baseReads;
      return icon;
    };
    auto made =
        std::make_unique<DressUpControls>(SampleKey{app, std::nullopt, std::nullopt}, std::nullopt, std::move(binding),
                                          DressUpControlsServices{std::move(sources), desktop.motion(), clock});
    made->resize(320, 900);
    return made;
  }

  // Reduce Motion as the stand-in desktop reports it once its change has arrived.
  void setReduceMotion(bool on) {
    // Starts from the present state so that only Reduce Motion differs. The events are then
    // processed because the panel learns of the change through them.
    DesktopState state = desktop.state();
    state.reduceMotion = on;
    desktop.setState(state);
    QCoreApplication::processEvents();
  }

  // Shows the panel and waits for its first pictures, within a bound far above the work.
  static void showLoaded(DressUpControls& controls) {
    // Showing has to come first: before any load both load counters are 0, so `loading()` is
    // already false and the wait would end at once with no pictures.
    controls.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controls.loading(); }, 20000));
  }

  static void click(DressUpControls& controls, Accessory accessory) {
    QTest::mouseClick(controls.tile(accessory), Qt::LeftButton);
  }

  // Sends the event straight to the tile, so the real pointer plays no part and the effect can be
  // checked as soon as the call returns. Entering one tile does not send a leave to another; tests
  // use this to try the events in awkward orders.
  static void hover(AccessoryTile* tile, bool in) {
    if (in) {
      QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
      QCoreApplication::sendEvent(tile, &enter);
    } else {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(tile, &leave);
    }
  }

  // Only delivers the event. The window's real focus does not move, so no other tile hears of it.
  static void focus(AccessoryTile* tile, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(tile, &event);
  }

  LocalApp app;
  DressUp record;
  // Counts writes through the binding, including those that store an equal record.
  int writes = 0;
  int baseReads = 0;
  // Declared before `desktop`, which is constructed from it. It starts at 10 rather than 0, so an
  // elapsed time of 0 must have been measured from the start of the playing picture.
  ManualClock clock{10};
  StandInDesktop desktop{clock};
  // Read anew at each request for artwork, so replacing it affects the next load.
  QImage icon = testing::plainIcon();
};

// A record with all nine decorations on. Drape and palette are set as well, so that a test can see
// whether turning the lights off leaves their settings alone.
DressUp everythingOn() {
  DressUp d;
  d.lights = true;
  d.eyes = true;
  d.snow = true;
  d.construction = true;
  d.snowCap = true;
  d.confetti = true;
  d.foliage = std::set{Foliage::laurels, Foliage::ivy, Foliage::pine};
  d.drape = LightDrape::double_;
  d.palette = LightPalette::warm;
  return d;
}

// Each expected record is a copy of the starting one with only the named changes, so a click that
// touches any other field fails the case.
TEST_F(DressUpControlsTest, ClickingTilesStoresTheWholeRecord) {
  const DressUp pristine;
  DressUp wireEdited;
  wireEdited.wireOffsets = std::map<int, QPointF>{{2, QPointF(1, -1)}};
  DressUp rehung;
  rehung.hanging = 3;
  // Lights alone, with settings that differ from a new record's. The other decorations are off in
  // both possible ways, `false` for the eyes and unset for the rest, and two clicks on the lights
  // must keep that difference.
  DressUp lit = everythingOn();
  lit.eyes = false;
  lit.snow.reset();
  lit.construction.reset();
  lit.snowCap.reset();
  lit.confetti.reset();
  lit.foliage.reset();
  lit.slack = 0.8;
  lit.hangingSide = HangingSide::left;
  lit.wireOffsets = std::map<int, QPointF>{{4, QPointF(2, 2)}};
  DressUp ivyOnly;
  ivyOnly.foliage = std::set{Foliage::ivy};

  struct Case {
    std::string name;
    DressUp start;
    std::vector<Accessory> clicks;
    std::function<void(DressUp&)> expected;  // applied to `start`
  };
  const std::vector<Case> cases = {
      {"lights on a pristine record hang around the corner",
       pristine,
       {Accessory::lights},
       [](DressUp& d) {
         d.lights = true;
         d.drape = LightDrape::edges;
       }},
      {"an edited wire keeps its drape unset", wireEdited, {Accessory::lights}, [](DressUp& d) { d.lights = true; }},
      {"a re-hung wire keeps its drape unset", rehung, {Accessory::lights}, [](DressUp& d) { d.lights = true; }},
      {"lights off and on keep every light setting", lit, {Accessory::lights, Accessory::lights}, [](DressUp&) {}},
      {"none turns everything off, flags stored as false",
       everythingOn(),
       {Accessory::none},
       [](DressUp& d) {
         // Drape and palette are not listed here, so they must survive. Foliage is a set rather
         // than a flag and goes back to unset.
         d.lights = false;
         d.eyes = false;
         d.snow = false;
         d.construction = false;
         d.snowCap = false;
         d.confetti = false;
         d.foliage.reset();
       }},
      {"none with nothing on changes nothing", pristine, {Accessory::none}, [](DressUp&) {}},
      {"an unset flag turns on, then off as false",
       pristine,
       {Accessory::snow, Accessory::snow},
       [](DressUp& d) { d.snow = false; }},
      {"the last sprig removed leaves foliage unset", ivyOnly, {Accessory::ivy}, [](DressUp& d) { d.foliage.reset(); }},
      {"sprigs add to an unset set",
       pristine,
       {Accessory::pine, Accessory::laurels},
       [](DressUp& d) {
         // The clicks come in the other order, pine first; the second sprig must join the first,
         // not replace it.
         d.foliage = std::set{Foliage::laurels, Foliage::pine};
       }},
      {"barricade, cap, confetti and eyes",
       pristine,
       {Accessory::construction, Accessory::snowCap, Accessory::confetti, Accessory::eyes},
       [](DressUp& d) {
         d.construction = true;
         d.snowCap = true;
         d.confetti = true;
         d.eyes = true;
       }},
  };
  for (const Case& c : cases) {
    record = c.start;
    writes = 0;
    const auto controls = panel();
    // Clicks need no pictures, so there is no wait. If a load is still running when the panel goes
    // away, its thread pool waits for it.
    controls->show();
    for (const Accessory accessory : c.clicks) click(*controls, accessory);
    DressUp expected = c.start;
    c.expected(expected);
    EXPECT_EQ(record, expected) << c.name;
    // One write per click, even for None on a record with nothing on. Lights off and on again
    // therefore counts 2, although the record ends as it began.
    EXPECT_EQ(writes, static_cast<int>(c.clicks.size())) << c.name;
  }
}

TEST_F(DressUpControlsTest, TilesShowTheirStateToTheEyeAndToAssistiveTools) {
  record.snowCap = true;
  const auto controls = panel();
  controls->show();
  for (const auto& c : kAccessoryCases) {
    AccessoryTile* tile = controls->tile(c.value);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tile);
    ASSERT_NE(accessible, nullptr);
    // Only the snow cap is on, so the None tile must report "Off" in this loop too.
    const bool on = c.value == Accessory::snowCap;
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.raw));
    EXPECT_EQ(accessible->text(QAccessible::Value), on ? "On" : "Off") << c.raw;
    EXPECT_EQ(accessible->state().selected, on) << c.raw;
    EXPECT_EQ(tile->on(), on);
  }
  click(*controls, Accessory::none);
  // None counts as on exactly because the click left nothing else on.
  EXPECT_TRUE(controls->tile(Accessory::none)->on());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(controls->tile(Accessory::snowCap))->text(QAccessible::Value), "Off");
}

TEST_F(DressUpControlsTest, SlidersStoreStepsOfAFiveHundredthAndShowInitialValuesWhileUnset) {
  record.lights = true;
  record.confetti = true;
  const auto controls = panel();
  controls->show();
  // The lights' settings open on the bulbs; Slack belongs to the other half.
  QTest::mouseClick(controls->segments("String Lights settings")->segment("Wire"), Qt::LeftButton);
  struct Shown {
    QString name;
    QString text;
  };
  for (const Shown& s : {Shown{"Slack", "50%"}, Shown{"Bulb size", "100%"}, Shown{"Spacing", "100%"},
                         Shown{"Piece size", "100%"}, Shown{"Confetti pieces", "24"}}) {
    ASSERT_NE(controls->slider(s.name), nullptr) << s.name.toStdString();
    EXPECT_EQ(controls->slider(s.name)->valueText(), s.text) << s.name.toStdString();
  }
  EXPECT_EQ(record, (DressUp{.lights = true, .confetti = true})) << "showing writes nothing";

  ValueSlider* slack = controls->slider("Slack");
  // The position counts thousandths of the range. 0.337 / 0.05 is 6.74 steps, which rounds to 7,
  // or 0.35.
  slack->slider()->setValue(337);  // 0.337 of 0 … 1
  EXPECT_EQ(record.slack, 0.35);
  EXPECT_EQ(slack->valueText(), "35%");
  ValueSlider* bulbs = controls->slider("Bulb size");  // 0.45 … 1.95
  // The range is 1.5 wide, so position 50 gives 0.45 + 0.075 = 0.525. That is 10.5 steps, which
  // round to 11, or 0.55.
  bulbs->slider()->setValue(50);                       // 0.525: half a step rounds away from zero
  EXPECT_DOUBLE_EQ(*record.bulbSize, 0.55);
  EXPECT_FALSE(record.bulbSpacing.has_value()) << "only the moved slider sets its field";

  EXPECT_EQ(adjustmentStep(0.337), 0.35);
  // Half a step goes to a whole one on either side of zero: 0.5 becomes 1 and -0.5 becomes -1,
  // where rounding halves upwards would give 0 for the negative value.
  EXPECT_EQ(adjustmentStep(0.025), 0.05);
  EXPECT_EQ(adjustmentStep(-0.025), -0.05);
}

TEST_F(DressUpControlsTest, PiecesHoldWholeNumbersFromSixToSeventyTwo) {
  record.confetti = true;
  const auto controls = panel();
  controls->show();
  QSlider* pieces = controls->slider("Confetti pieces")->slider();
  pieces->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(record.confettiCount, 6);
  pieces->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(record.confettiCount, 72);
  // Walks through every position, so no rounding between the two ends can leave the range or yield
  // a fraction. The walk ends at the maximum, which is why the text checked afterwards is "72".
  for (int position = pieces->minimum(); position <= pieces->maximum(); ++position) {
    pieces->setValue(position);
    const double count = controls->slider("Confetti pieces")->valueAt(position);
    EXPECT_EQ(count, std::round(count));
    ASSERT_TRUE(record.confettiCount);
    EXPECT_GE(*record.confettiCount, 6);
    EXPECT_LE(*record.confettiCount, 72);
  }
  EXPECT_EQ(controls->slider("Confetti pieces")->valueText(), "72");
}

TEST_F(DressUpControlsTest, SectionsAppearOnlyForWhatIsOn) {
  struct Case {
    std::string name;
    std::function<void(DressUp&)> change;
    std::vector<QString> shown;
    std::vector<QString> hidden;
  };
  const QString motionPicker = "Motion";
  const std::vector<Case> cases = {
      {"nothing on",
       [](DressUp& d) { d.motion = ShaderMotion::always; },
       {},
       {motionPicker, "Piece size", "Bulb size", "Eye expression", "Reset Ivy placement", "Reset Pine placement"}},
      {"foliage alone has no motion, and no placement to reset",
       [](DressUp& d) {
         // The stored placement belongs to the pine, which is not on, so it must not bring up a
         // reset button.
         d.foliage = std::set{Foliage::ivy, Foliage::laurels};
         d.sprigPlacements = std::map<Foliage, SprigPlacement>{{Foliage::pine, {}}};
       },
       {},
       {motionPicker, "Reset Ivy placement", "Reset Pine placement"}},
      {"a placed pine",
       [](DressUp& d) {
         // Laurels have a stored placement but are not on; only the pine is both on and placed.
         d.foliage = std::set{Foliage::pine};
         d.sprigPlacements = std::map<Foliage, SprigPlacement>{{Foliage::pine, {}}, {Foliage::laurels, {}}};
       },
       {"Reset Pine placement"},
       {"Reset Ivy placement", "Reset Laurels placement"}},
      {"eyes",
       [](DressUp& d) { d.eyes = true; },
       {motionPicker, "Eye expression"},
       {"Reset eye positions", "Piece size"}},
      {"moved eyes",
       [](DressUp& d) {
         d.eyes = true;
         d.eyePositions = std::map<int, QPointF>{{0, QPointF(20, 50)}};
       },
       {"Reset eye positions"},
       {}},
      {"lights show the bulbs half first",
       [](DressUp& d) { d.lights = true; },
       {motionPicker, "Bulb size", "Bulb color"},
       {"Slack", "Reset wire points"}},
  };
  for (const Case& c : cases) {
    // Clears what the previous case set, so that each change starts from an empty record.
    record = {};
    c.change(record);
    const auto controls = panel();
    controls->show();
    // Tries each kind of control in turn. This relies on a lookup returning null for a name it
    // does not have, so that the next one gets its chance.
    const auto find = [&](const QString& name) -> QWidget* {
      if (QWidget* slider = controls->slider(name)) return slider;
      if (QWidget* picker = controls->segments(name)) return picker;
      if (QWidget* popUp = controls->popUp(name)) return popUp;
      return controls->button(name);
    };
    for (const QString& name : c.shown)
      EXPECT_TRUE(controls->shows(find(name))) << c.name << ": " << name.toStdString();
    for (const QString& name : c.hidden)
      EXPECT_FALSE(controls->shows(find(name))) << c.name << ": " << name.toStdString();
  }
}

TEST_F(DressUpControlsTest, ResetsAndPickersWriteTheRecord) {
  record.lights = true;
  record.eyes = true;
  record.foliage = std::set{Foliage::ivy};
  record.sprigPlacements = std::map<Foliage, SprigPlacement>{{Foliage::ivy, {QPointF(30, 30)}}};
  record.eyePositions = std::map<int, QPointF>{{1, QPointF(70, 50)}};
  record.wireOffsets = std::map<int, QPointF>{{3, QPointF(1, 1)}};
  const auto controls = panel();
  controls->show();

  QTest::mouseClick(controls->button("Reset Ivy placement"), Qt::LeftButton);
  // Unlike the eye positions below, which become unset, the placements stay as a map without
  // entries.
  EXPECT_EQ(record.sprigPlacements, (std::map<Foliage, SprigPlacement>{})) << "the emptied map stays";
  EXPECT_FALSE(controls->shows(controls->button("Reset Ivy placement")));
  QTest::mouseClick(controls->button("Reset eye positions"), Qt::LeftButton);
  EXPECT_FALSE(record.eyePositions);
  QTest::mouseClick(controls->segments("Eye expression")->segment("Sleepy"), Qt::LeftButton);
  EXPECT_EQ(record.expression, EyeStyle::sleepy);

  QTest::mouseClick(controls->segments("String Lights settings")->segment("Wire"), Qt::LeftButton);
  QComboBox* drape = controls->popUp("Drape");
  EXPECT_EQ(drape->currentText(), "Single Wrap") << "an unset drape";
  EXPECT_TRUE(controls->shows(controls->button("Reset wire points")));
  // Emits the signal of a user's choice; setting the current index from code would not emit
  // `activated`.
  drape->activated(2);
  EXPECT_EQ(record.drape, LightDrape::double_);
  EXPECT_FALSE(record.hasWireEdits()) << "a new drape drops the wire's edits";
  EXPECT_FALSE(controls->shows(controls->button("Reset wire points")));

  // Puts an edit back directly, since the drape change has just dropped it. The panel needs no
  // refresh because it reads the record again for each edit.
  record.wireOffsets = std::map<int, QPointF>{{3, QPointF(1, 1)}};
  QTest::mouseClick(controls->segments("Hang from")->segment("Right"), Qt::LeftButton);
  EXPECT_EQ(record.hangingSide, HangingSide::right);
  EXPECT_FALSE(record.hasWireEdits()) << "a new side drops the wire's edits";

  // Replaces the double drape chosen above and raises the hanging number, which this record had
  // never set, to 1.
  QTest::mouseClick(controls->button("Rehang"), Qt::LeftButton);
  EXPECT_EQ(record.drape, LightDrape::corner);
  EXPECT_EQ(record.hanging, 1u);

  QTest::mouseClick(controls->segments("String Lights settings")->segment("Bulbs"), Qt::LeftButton);
  EXPECT_EQ(controls->segments("Lighting")->current(), 1) << "an unset pattern shows Twinkle";
  QTest::mouseClick(controls->segments("Lighting")->segment("Blink"), Qt::LeftButton);
  QTest::mouseClick(controls->segments("Bulb color")->segment("Warm White"), Qt::LeftButton);
  EXPECT_EQ(record.lightPattern, LightPattern::blink);
  EXPECT_EQ(record.palette, LightPalette::warm);

  QComboBox* motionPicker = controls->popUp("Motion");
  std::vector<QString> motions;
  motions.reserve(static_cast<std::size_t>(motionPicker->count()));
  // The order matters as well as the titles, because the choice below is made by index: 3 is
  // "Still".
  for (int i = 0; i < motionPicker->count(); ++i) motions.push_back(motionPicker->itemText(i));
  EXPECT_EQ(motions, (std::vector<QString>{"Automatic", "On Interaction", "Always Animate", "Still"}));
  motionPicker->activated(3);
  EXPECT_EQ(record.motion, ShaderMotion::still);
}

TEST_F(DressUpControlsTest, OnlyTheActiveTileThatCanMovePlays) {
  const auto controls = panel();
  showLoaded(*controls);
  // One sample per decoration; None has no moving picture, though it does have a thumbnail, making
  // ten of those.
  ASSERT_EQ(controls->samples().size(), 9u);
  EXPECT_EQ(controls->animatedTile(), std::nullopt);

  hover(controls->tile(Accessory::snowCap), true);
  EXPECT_EQ(controls->animatedTile(), Accessory::snowCap);
  // The snow cap has not been left yet, so the newest enter decides. Leaving the ivy afterwards
  // clears the hover and does not bring the snow cap back.
  hover(controls->tile(Accessory::ivy), true);
  EXPECT_EQ(controls->animatedTile(), std::nullopt) << "foliage never moves";
  hover(controls->tile(Accessory::ivy), false);

  focus(controls->tile(Accessory::eyes), true);
  EXPECT_EQ(controls->animatedTile(), Accessory::eyes) << "focus plays while nothing is hovered";
  hover(controls->tile(Accessory::confetti), true);
  EXPECT_EQ(controls->animatedTile(), Accessory::confetti) << "hover wins over focus";
  // A late leave from a tile that is no longer the hovered one must be ignored, or it would stop
  // the confetti.
  hover(controls->tile(Accessory::snowCap), false);
  EXPECT_EQ(controls->animatedTile(), Accessory::confetti) << "leaving another tile keeps the hover";
  hover(controls->tile(Accessory::confetti), false);
  EXPECT_EQ(controls->animatedTile(), Accessory::eyes);
  // The eyes still have focus, but a hovered tile takes precedence even when it cannot play.
  hover(controls->tile(Accessory::none), true);
  EXPECT_EQ(controls->animatedTile(), std::nullopt) << "None never moves";

  hover(controls->tile(Accessory::none), false);
  setReduceMotion(true);
  EXPECT_EQ(controls->animatedTile(), std::nullopt);
  // The hover is remembered while motion is reduced, so the picture starts once Reduce Motion is
  // off, without a new enter event.
  hover(controls->tile(Accessory::snowCap), true);
  EXPECT_EQ(controls->animatedTile(), std::nullopt) << "nothing plays under Reduce Motion";
  setReduceMotion(false);
  EXPECT_EQ(controls->animatedTile(), Accessory::snowCap);

  AnimatedAccessorySample* playing = controls->tile(Accessory::snowCap)->animation();
  // Fifteen pictures a second; the integer division gives 66 ms.
  EXPECT_EQ(playing->timer().interval(), 1000 / 15);
  EXPECT_TRUE(playing->timer().isActive());
  EXPECT_EQ(playing->elapsed(), 0) << "a new hover starts at time 0";
  clock.advance(1.25);
  EXPECT_DOUBLE_EQ(playing->elapsed(), 1.25);
}

TEST_F(DressUpControlsTest, PicturesAreRemadeWhenTheKeyChangesAndNotOtherwise) {
  const auto controls = panel();
  showLoaded(*controls);
  ASSERT_EQ(controls->thumbnails().size(), 10u);
  const int reads = baseReads;
  controls->setSampleKey(SampleKey{app, std::nullopt, std::nullopt});
  EXPECT_EQ(baseReads, reads) << "the same key";
  // The artwork is read during the call itself, so the count can be checked before the background
  // work is done.
  controls->setSampleKey(SampleKey{app, 0.4, std::nullopt});
  EXPECT_EQ(baseReads, reads + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controls->loading(); }, 20000));

  // With no artwork at all the pictures are emptied.
  icon = QImage();
  // The value has to differ from the last key's 0.4, or the call would be ignored. A load without
  // artwork must still finish, or `loading()` would stay true.
  controls->setSampleKey(SampleKey{app, 0.5, std::nullopt});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controls->loading(); }, 20000));
  EXPECT_TRUE(controls->thumbnails().empty());
  EXPECT_TRUE(controls->samples().empty());
  EXPECT_TRUE(controls->tile(Accessory::lights)->thumbnail().isNull());
}

TEST_F(DressUpControlsTest, ScreenshotOfTheDecorationsInspector) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  record = everythingOn();
  record.foliage = std::set{Foliage::ivy};
  record.eyes = true;
  record.slack = 0.35;
  QScrollArea area;
  auto controls = panel();
  // The scroll area takes ownership in `setWidget`, so the smart pointer has to let go first to
  // avoid a double delete. The area is local and takes the panel with it before the fixture's
  // members go.
  DressUpControls* shown = controls.release();
  area.setWidget(shown);
  area.setWidgetResizable(true);
  area.resize(340, 1180);
  area.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->loading(); }, 20000));
  // The picture is taken from the screen, so the window must be exposed; the short wait after it
  // leaves time for painting.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  QTest::qWait(50);
  const QImage shot =
      testing::keepScreenshot(QRect(area.mapToGlobal(QPoint(0, 0)), area.size()), "decorations-inspector");
  // Checks only that a picture was taken, not what it shows.
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
}  // namespace kd
