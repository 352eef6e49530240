/*
 * Checks the favourites string, the grid order, the choice and hint rules as plain functions, then
 * drives a real panel through clicks and events. The panel tests share a fixture whose shader is
 * the bound value: a click writes it, and the tests read it back. Thumbnails come from a worker
 * thread, so tests that need them run the event loop until they arrive, while hover and focus
 * events are sent directly and take effect at once.
 */
#include "shaders/views/ShaderControls.h"

#include "artwork/controls/ControlTesting.h"
#include "shaders/FavoriteShaders.h"
#include "shaders/render/SampleIcon.h"
#include "shaders/views/ShaderChoices.h"
#include "testing/FakeMotionPreferences.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace kd {
namespace {

// Toggling splits the stored text at each bar, drops empty names, adds or removes one name and
// joins the rest sorted. So Gold||Rubber Stamp| without Gold becomes Rubber Stamp, and Snow|Fire
// with Brass becomes Brass|Fire|Snow, which also sorts a store that was out of order.
TEST(ShaderFavorites, StoredSortedAndJoinedKeepingUnknownNames) {
  struct Case {
    const char* stored;
    const char* toggled;
    const char* result;
  };
  for (const Case& c :
       {Case{"", "Gold", "Gold"}, Case{"Gold", "Fire", "Fire|Gold"}, Case{"Fire|Gold", "Fire", "Gold"},
        Case{"Gold||Rubber Stamp|", "Gold", "Rubber Stamp"}, Case{"|", "Snow", "Snow"},
        Case{"Snow|Fire", "Brass", "Brass|Fire|Snow"}, Case{"Zebra", "Wood Inlay", "Wood Inlay|Zebra"}}) {
    EXPECT_EQ(toggledFavoriteShader(c.stored, c.toggled), c.result) << c.stored << " + " << c.toggled;
  }
  EXPECT_EQ(favoriteShaderNames("|Fire||Gold|"), (std::set<std::string>{"Fire", "Gold"}));
}

// Favourites keep the order of the offered effects, not that of the set: Gold comes before Fire
// although the set sorts Fire first. Names that match no effect, the empty one included, add no
// tile.
TEST(ShaderChoices, GridShowsFavouritesThenNoneThenTheRest) {
  LocalApp plain;
  const std::vector<ShaderEffect> offered = availableShaderEffects(plain);
  const auto order = shaderGridOrder(offered, {"Gold", "Fire", "Unknown", ""});
  // One more than the effects, for the None tile, which is the empty optional.
  ASSERT_EQ(order.size(), offered.size() + 1);
  EXPECT_EQ(order[0], ShaderEffect::gold);
  EXPECT_EQ(order[1], ShaderEffect::fire);
  EXPECT_EQ(order[2], std::nullopt);
  EXPECT_EQ(order[3], ShaderEffect::gloss);
}

TEST(ShaderChoices, LenticularOnlyForEditedArtworkAFinderFaceOrWhenChosen) {
  LocalApp plain;
  LocalApp edited;
  // An emblem alone is enough to count the artwork as edited.
  edited.style.emblem = QByteArray("emblem");
  LocalApp chosen;
  // An effect already chosen stays offered even on plain artwork, so the current choice still has
  // a tile.
  chosen.style.iconShader = IconShader{ShaderEffect::lenticular};
  LocalApp face;
  face.finderFace = FinderFace{};
  // Having some other shader is not an edit and does not bring Lenticular in.
  LocalApp other;
  other.style.iconShader = IconShader{ShaderEffect::gold};
  for (const auto& [app, offered] :
       {std::pair{&plain, false}, std::pair{&edited, true}, std::pair{&chosen, true}, std::pair{&other, false}}) {
    const std::vector<ShaderEffect> effects = availableShaderEffects(*app);
    const auto found = std::ranges::find(effects, ShaderEffect::lenticular);
    EXPECT_EQ(found != effects.end(), offered);
    // In its case position, after Holographic Foil.
    if (offered) {
      // Reads the element before the match, so Lenticular must not be the first offered effect.
      EXPECT_EQ(found[-1], ShaderEffect::foil);
    }
  }
}

TEST(ShaderChoices, ChoosingKeepsStrengthAndMotion) {
  const IconShader set{ShaderEffect::gold, 0.4, ShaderMotion::always};
  EXPECT_EQ(chooseShader(set, ShaderEffect::fire), (IconShader{ShaderEffect::fire, 0.4, ShaderMotion::always}));
  // With nothing set before, there is no strength or motion to carry over: full strength and
  // automatic motion are used.
  EXPECT_EQ(chooseShader(std::nullopt, ShaderEffect::fire),
            (IconShader{ShaderEffect::fire, 1, ShaderMotion::automatic}));
  EXPECT_EQ(chooseShader(set, std::nullopt), std::nullopt);
}

// Under automatic motion the hint depends on the effect: Gold gets the pointing hint and Chrome
// the battery one. Interaction gives the pointing hint even for Chrome, while always and still
// leave the hint empty.
TEST(ShaderChoices, HintByMotionAndEffect) {
  const QString point = "Point to the Dock icon to animate it.";
  const QString battery = "On battery, icons move when you point to them in the Dock.";
  struct Case {
    ShaderEffect effect;
    ShaderMotion motion;
    QString hint;
  };
  for (const Case& c :
       {Case{ShaderEffect::gold, ShaderMotion::automatic, point},
        Case{ShaderEffect::chrome, ShaderMotion::automatic, battery},
        Case{ShaderEffect::chrome, ShaderMotion::interaction, point},
        Case{ShaderEffect::gold, ShaderMotion::always, {}}, Case{ShaderEffect::gold, ShaderMotion::still, {}}}) {
    EXPECT_EQ(shaderMotionHint({c.effect, 1, c.motion}), c.hint);
  }
}

using FakeMotion = testing::FakeMotionPreferences;

class ShaderControlsTest : public ::testing::Test {
 protected:
  // The body runs after every member is initialized, so shader is ready here although it is
  // declared last.
  ShaderControlsTest() { app.style.iconShader = shader; }

  // The panel keeps references into the fixture, so it must be destroyed before the fixture is;
  // the tests hold it in a local. A delay of 0 skips the on-screen wait that would only slow the
  // tests.
  std::unique_ptr<ShaderControls> controls(int delay = 0) {
    auto made = std::make_unique<ShaderControls>(
        app,
        Binding<std::optional<IconShader>>{[this] { return shader; },
                                           [this](const std::optional<IconShader>& value) { shader = value; }},
        ShaderControlsServices{.defaults = defaults,
                               .view = {clock, motion, [] { return false; }, [this] { return mouse; }},
                               .engine = engine,
                               .gallery = gallery,
                               .composedIcon = [this](const LocalApp&) { return icon; },
                               .startingArtwork = {},
                               .thumbnailDelayMs = delay});
    made->resize(300, 700);
    return made;
  }

  // Runs the event loop until `done`, within a bound far above what the work needs.
  static bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so that work finished in the last round before the time limit still counts
    // as done.
    return done();
  }

  // Shows the panel and waits until the thumbnails of its tiles are built.
  static void showWithThumbnails(ShaderControls& panel) {
    panel.show();
    // Waits for every effect's thumbnail, so each tile has to be on screen at the panel's current
    // size; otherwise the wait runs into its limit.
    for (const QString& label : panel.tileLabels()) {
      // None has no effect behind it and so never gets a thumbnail.
      if (label == "None") continue;
      const auto effect = enumFromRaw<ShaderEffect>(label.toStdString());
      // A fatal failure returns from this helper only; the calling test goes on.
      ASSERT_TRUE(waitUntil([&] { return panel.thumbnail(*effect) != nullptr; })) << label.toStdString();
    }
  }

  // Declared before the defaults, whose file path is taken from it.
  testing::TestFolder folder;
  UserDefaults defaults{folder.file("defaults.json")};
  platform::ManualClock clock;
  FakeMotion motion;
  // Far outside the panel, so the reported pointer is over no tile.
  QPointF mouse{-1000, -1000};
  ShaderEngine engine{2, QStringLiteral(":/absent")};
  // Declared after the engine and therefore destroyed first; its destructor waits for running
  // jobs, so none of them outlives the engine.
  ShaderGalleryRenderer gallery;
  // Read by the composedIcon callback at each call, so a test can swap the icon while the panel
  // lives.
  QImage icon = testing::sampleIcon(64);
  LocalApp app;
  std::optional<IconShader> shader = IconShader{ShaderEffect::gold, 0.5, ShaderMotion::interaction};
};

TEST_F(ShaderControlsTest, TilesWriteThroughTheBinding) {
  const auto panel = controls();
  // isVisible is true only when all ancestors are shown too, so the visibility checks below need
  // the panel itself on show.
  panel->show();
  EXPECT_TRUE(panel->tile("Gold")->isChecked());
  // The slider counts in percent: strength 0.5 stands at 50, and 80 writes 0.8.
  EXPECT_EQ(panel->strengthSlider()->value(), 50);
  EXPECT_EQ(panel->strengthSlider()->accessibleName(), "Shader strength");
  EXPECT_EQ(panel->motionPicker()->currentText(), "On Interaction");
  EXPECT_EQ(panel->hint()->text(), "Point to the Dock icon to animate it.");

  panel->tile("Fire")->click();
  EXPECT_EQ(shader, (IconShader{ShaderEffect::fire, 0.5, ShaderMotion::interaction}));
  EXPECT_TRUE(panel->tile("Fire")->isChecked());
  EXPECT_FALSE(panel->tile("Gold")->isChecked());

  panel->strengthSlider()->setValue(80);
  EXPECT_EQ(shader->strength, 0.8);
  // Emits the signal of a user's pick by hand; index 2 is the always motion. The box's own current
  // index does not change through this.
  panel->motionPicker()->activated(2);
  EXPECT_EQ(shader->motion, ShaderMotion::always);
  EXPECT_FALSE(panel->hint()->isVisible());

  // Gloss has a strength but no motion to choose, so only the slider's row stays.
  panel->tile("Gloss")->click();
  EXPECT_TRUE(panel->strengthSlider()->isVisible());
  EXPECT_FALSE(panel->motionPicker()->isVisible());
  EXPECT_FALSE(panel->hint()->isVisible());

  panel->tile("None")->click();
  EXPECT_EQ(shader, std::nullopt);
  EXPECT_TRUE(panel->tile("None")->isChecked());
  EXPECT_FALSE(panel->strengthSlider()->isVisible());
  EXPECT_FALSE(panel->motionPicker()->isVisible());

  // None erased the old 0.5-based settings along with the effect, so the next choice starts from
  // the defaults instead of 0.8 and always.
  panel->tile("Snow")->click();
  EXPECT_EQ(shader, (IconShader{ShaderEffect::snow, 1, ShaderMotion::automatic}));
}

TEST_F(ShaderControlsTest, StarsStoreFavouritesAndMoveThemToTheFront) {
  // The leading bar makes an empty name, which is dropped when the favourites are next stored.
  defaults.set(kFavoriteShaders, std::string("|Rubber Stamp"));
  const auto panel = controls();
  panel->show();
  // Rubber Stamp is stored but has no tile, so no favourite stands before None; the name still
  // survives the toggles below.
  EXPECT_EQ(panel->tileLabels().front(), "None");
  EXPECT_EQ(panel->tile("Gold")->accessibleName(), "Gold");
  EXPECT_EQ(panel->favoriteButton("Gold")->accessibleName(), "Favorite Gold");
  EXPECT_EQ(panel->favoriteButton("None"), nullptr);

  panel->favoriteButton("Gold")->click();
  // Lets queued work run before the next button is looked up; buttons are fetched by label each
  // time and not kept across a change.
  QCoreApplication::processEvents();
  panel->favoriteButton("Fire")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(defaults.get(kFavoriteShaders), "Fire|Gold|Rubber Stamp");
  const std::vector<QString> labels = panel->tileLabels();
  // The store is alphabetical, Fire before Gold, but the grid shows favourites in the effects' own
  // order.
  EXPECT_EQ(std::vector<QString>(labels.begin(), labels.begin() + 3), (std::vector<QString>{"Gold", "Fire", "None"}));
  EXPECT_EQ(panel->favoriteButton("Fire")->accessibleName(), "Unfavorite Fire");
  EXPECT_EQ(panel->favoriteButton("Fire")->toolTip(), "Unfavorite Fire");
}

TEST_F(ShaderControlsTest, ThumbnailsRebuiltOnlyWhenTheStyleChangesBesideItsShader) {
  const auto panel = controls();
  showWithThumbnails(*panel);
  // Holding both pointers keeps the old objects alive, so a new scene cannot reuse their addresses
  // and pass for the same one.
  const std::shared_ptr<IconShaderScene> first = panel->sharedScene();
  const std::shared_ptr<IconShaderScene> gold = panel->thumbnail(ShaderEffect::gold);
  ASSERT_TRUE(first);
  LocalApp changed = app;
  changed.style.iconShader = IconShader{ShaderEffect::snow, 0.2, ShaderMotion::always};
  panel->setApp(changed);
  EXPECT_EQ(panel->sharedScene(), first);
  EXPECT_EQ(panel->thumbnail(ShaderEffect::gold), gold);

  // The emblem size is part of the style beside the shader, so the shared scene is replaced at
  // once and the thumbnails follow from the worker.
  changed.style.emblemSize = 70;
  panel->setApp(changed);
  EXPECT_NE(panel->sharedScene(), first);
  EXPECT_TRUE(panel->sharedScene());
  ASSERT_TRUE(waitUntil([&] { return panel->thumbnail(ShaderEffect::gold) != nullptr; }));
  EXPECT_NE(panel->thumbnail(ShaderEffect::gold), gold);

  // No composed icon: no thumbnails, and choosing still works.
  icon = QImage();
  // The size has to change again, or setApp would keep the previews and not ask for the now null
  // icon.
  changed.style.emblemSize = 80;
  panel->setApp(changed);
  EXPECT_FALSE(panel->sharedScene());
  EXPECT_FALSE(panel->thumbnail(ShaderEffect::gold));
  panel->tile("Fire")->click();
  EXPECT_EQ(shader->effect, ShaderEffect::fire);
}

// Thumbnails are built for the tiles on screen, and for the others once scrolled to.
TEST_F(ShaderControlsTest, ThumbnailsOnlyForTilesInView) {
  QScrollArea area;
  area.setWidgetResizable(true);
  auto owned = controls();
  // The scroll area takes ownership in setWidget, so the unique pointer must let go first.
  ShaderControls* panel = owned.release();
  area.setWidget(panel);
  // Much lower than the panel, which leaves the later rows, Snow's among them, out of view.
  area.resize(320, 200);
  area.show();
  ASSERT_TRUE(waitUntil([&] { return panel->thumbnail(ShaderEffect::gloss) != nullptr; }));
  // Give any stray request time to arrive: the worker is idle and the queue empty.
  gallery.waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_FALSE(panel->thumbnail(ShaderEffect::snow));

  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  ASSERT_TRUE(waitUntil([&] { return panel->thumbnail(ShaderEffect::snow) != nullptr; }));
  // Scrolling a tile out of view does not drop the thumbnail it already has.
  EXPECT_TRUE(panel->thumbnail(ShaderEffect::gloss));
}

// Only the hovered tile animates, else the focused one; none with Reduce Motion.
TEST_F(ShaderControlsTest, LivePreviewFollowsHoverThenFocus) {
  const auto panel = controls();
  QCursor::setPos(0, 0);
  panel->move(200, 200);  // away from the pointer
  showWithThumbnails(*panel);
  EXPECT_EQ(panel->animatedTile(), "");
  // Offscreen windows never become active, so the focus change is handed in directly.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  // sendEvent delivers before it returns, so the result can be checked without running the event
  // loop.
  QApplication::sendEvent(panel->tile("Fire"), &focusIn);
  EXPECT_EQ(panel->animatedTile(), "Fire");

  QAbstractButton* gold = panel->tile("Gold");
  QEnterEvent enter(QPointF(5, 5), gold->mapTo(panel.get(), QPointF(5, 5)), gold->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(gold, &enter);
  EXPECT_EQ(panel->animatedTile(), "Gold");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(gold, &leave);
  // Fire never lost its focus, so it takes over again when the hover ends.
  EXPECT_EQ(panel->animatedTile(), "Fire");

  motion.reduce = true;
  // Shows that the panel has subscribed; the next line calls that callback.
  ASSERT_TRUE(motion.changed);
  // The flag is set before the notice, because the panel has to find the new value when it is told
  // of the change.
  motion.changed();
  EXPECT_EQ(panel->animatedTile(), "");
  // Hovering again must not restart the animation while the setting is on.
  QApplication::sendEvent(gold, &enter);
  EXPECT_EQ(panel->animatedTile(), "");
}

TEST_F(ShaderControlsTest, ScreenshotOfThePicker) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  defaults.set(kFavoriteShaders, std::string("Gold|Fire"));
  shader = IconShader{ShaderEffect::fire, 1, ShaderMotion::automatic};
  // The fixture's constructor copied the earlier shader into the app, so the new one has to be
  // copied again.
  app.style.iconShader = shader;
  const auto panel = controls(65);
  // Tall enough for all tiles at once, which the wait for every thumbnail depends on.
  panel->resize(320, 1150);
  showWithThumbnails(*panel);
  // The picture is taken from the screen, so the window must really be showing there first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  QCoreApplication::processEvents();
  const QImage shot = testing::keepScreenshot(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()), "shader-picker");
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
}  // namespace kd
