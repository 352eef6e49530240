#include "settings/views/AppIconPicker.h"

#include "platform/StandInDesktop.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"
#include "settings/views/FlatAppIconPictures.h"
#include "testing/TestFolder.h"

#include <QDir>
#include <QEnterEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using S = AppIconStyle;
using CS = ControlSymbol;

// Replaces the refresh with a count, so a test can tell a choice that was applied from one that
// was refused. The fixture is made anew for each test, so the count starts at 0.
class CountingIcon : public VelmoraIcon {
 public:
  void refreshDockAnimation() override { ++refreshes; }
  int refreshes = 0;
};

// Member order matters here: the rewards are built from the defaults and the service options, and
// the desktop from the clock, so those must be declared first.
class AppIconPickerTest : public ::testing::Test {
 protected:
  // Replaces the rewards object rather than updating it, so the new one starts from the stored
  // progress and the current service options. A picker made earlier still refers to the old
  // object, so make a new one after each call.
  void store(const AppIconProgress& progress) {
    defaults.set(kAppIconProgressKey, encodeProgress(progress));
    rewards = std::make_unique<AppIconRewards>(defaults, services);
  }
  std::unique_ptr<AppIconPicker> makePicker() {
    return std::make_unique<AppIconPicker>(
        AppIconPickerServices{defaults, *rewards, ownIcon, {pictures, desktop.motion(), clock}});
  }

  testing::TestFolder folder;
  UserDefaults defaults{folder.file("defaults.json")};
  // A build that carries both online services.
  AppIconRewardsOptions services{.service = QUrl("https://gallery.pellwick.com"),
                                 .library = QUrl("https://library.pellwick.com")};
  std::unique_ptr<AppIconRewards> rewards = std::make_unique<AppIconRewards>(defaults, services);
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::nullopt; }};
  testing::FlatAppIconPictures pictures;
  CountingIcon ownIcon;
};

TEST_F(AppIconPickerTest, TileTexts) {
  AppIconProgress progress;
  // Two different effects out of the three needed give the "(2/3)" that the mixtape row expects.
  progress.effects = {"Gold", "Stone"};
  progress.unlocked = {"wood"};
  store(progress);
  // Wood appears twice to show that being in use changes only the badge and the accessible value,
  // while the caption and tooltip still tell of the achievement. Brass has a goal of a single
  // step, so its text carries no count.
  const struct {
    S style;
    S selected;
    AppIconTileTexts texts;
  } cases[] = {
      {S::animated, S::animated, {"In use", CS::checkmarkCircleFill, "Ready to wear", "Animated", "In use"}},
      {S::ink, S::animated, {"Included", CS::squareGridFill, "Ready to wear", "Ink", "Unlocked"}},
      {S::wood,
       S::animated,
       {"Earned", CS::checkmark, "Achievement complete", "Wood Inlay · Earned: Add a decoration", "Unlocked"}},
      {S::wood,
       S::wood,
       {"In use", CS::checkmarkCircleFill, "Achievement complete", "Wood Inlay · Earned: Add a decoration", "In use"}},
      {S::mixtape,
       S::animated,
       {"Locked", CS::lockFill, "Apply 3 different shaders (2/3)", "Apply 3 different shaders (2/3)",
        "Locked. Apply 3 different shaders (2/3)"}},
      {S::prism,
       S::glass,
       {"Locked", CS::lockFill, "Receive 100 hearts on Vitrinelle (0/100)", "Receive 100 hearts on Vitrinelle (0/100)",
        "Locked. Receive 100 hearts on Vitrinelle (0/100)"}},
      {S::brass,
       S::animated,
       {"Locked", CS::lockFill, "Add a badge effect", "Add a badge effect", "Locked. Add a badge effect"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(appIconTileTexts(c.style, c.selected, *rewards), c.texts) << rawValue(c.style);
  }
}

// A reward whose online service this build carries only as a placeholder, or not at all,
// says so in place of a goal and its count; one earned before stays earned.
TEST_F(AppIconPickerTest, RewardsOfAServiceNotInThisBuildSaySo) {
  const AppIconTileTexts share{"Not in this build", CS::lockFill, "Share to Vitrinelle",
                               "Not in this build: Share to Vitrinelle", "Not in this build. Share to Vitrinelle"};
  const AppIconTileTexts shareTen{"Not in this build", CS::lockFill, "Share 10 creations to Vitrinelle",
                                  "Not in this build: Share 10 creations to Vitrinelle",
                                  "Not in this build. Share 10 creations to Vitrinelle"};
  const AppIconTileTexts hearts{"Not in this build", CS::lockFill, "Receive 100 hearts on Vitrinelle",
                                "Not in this build: Receive 100 hearts on Vitrinelle",
                                "Not in this build. Receive 100 hearts on Vitrinelle"};
  const AppIconTileTexts contributeFive{"Not in this build", CS::lockFill, "Contribute 5 icons to the library",
                                        "Not in this build: Contribute 5 icons to the library",
                                        "Not in this build. Contribute 5 icons to the library"};
  const AppIconTileTexts lockedFive{"Locked", CS::lockFill, "Contribute 5 icons to the library (1/5)",
                                    "Contribute 5 icons to the library (1/5)",
                                    "Locked. Contribute 5 icons to the library (1/5)"};
  const AppIconTileTexts earnedMarble{"Earned", CS::checkmark, "Achievement complete",
                                      "Carved Marble · Earned: Contribute an icon to the library", "Unlocked"};
  // Names ending in .example or .invalid are reserved and never belong to a real service, which is
  // what marks an address as a placeholder here.
  const QUrl placeholder("https://vitrinelle.pellwick.example");
  const QUrl real("https://library.pellwick.com");
  const struct {
    const char* build;
    std::optional<QUrl> gallery;
    std::optional<QUrl> library;
    std::map<S, AppIconTileTexts> tiles;
  } cases[] = {
      {"placeholders",
       placeholder,
       QUrl("https://library.invalid"),
       {{S::spotlight, share},
        {S::goldRush, shareTen},
        {S::prism, hearts},
        {S::marble, earnedMarble},
        {S::stone, contributeFive}}},
      {"no services", std::nullopt, std::nullopt, {{S::spotlight, share}, {S::stone, contributeFive}}},
      {"a real library",
       placeholder,
       real,
       {{S::goldRush, shareTen}, {S::marble, earnedMarble}, {S::stone, lockedFive}}},
  };
  AppIconProgress progress;
  // One contribution shows as "(1/5)" on the stone tile, but only in the build with a real
  // library; elsewhere the count is left out.
  progress.libraryContributions = std::set<std::string>{"one"};
  progress.unlocked = {"marble"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.build);
    // The options are set before store(), which makes the rewards from them; the other way round,
    // each case would test the previous build's services.
    services.service = c.gallery;
    services.library = c.library;
    store(progress);
    for (const auto& [style, texts] : c.tiles) {
      EXPECT_EQ(appIconTileTexts(style, S::animated, *rewards), texts) << rawValue(style);
    }
    // Trying shaders needs no online service, so this reward stays plainly locked in each of the
    // builds.
    EXPECT_EQ(appIconTileTexts(S::mixtape, S::animated, *rewards).badge, "Locked") << "earned on this computer";
  }
}

TEST_F(AppIconPickerTest, SectionsFollowTheRewards) {
  // Nothing is stored yet, so there is no section for earned rewards, and the header falls back to
  // the animated style.
  auto picker = makePicker();
  EXPECT_EQ(picker->sections(), (QStringList{"Still to discover", "The originals"}));
  EXPECT_EQ(picker->countText(), "0 of 14 rewards earned");
  EXPECT_EQ(picker->header()->style(), S::animated);
  EXPECT_TRUE(picker->tile(S::prism));

  AppIconProgress all;
  // Unlocked styles are recorded by raw value. With all 14 earned, the section of rewards still to
  // discover goes away.
  for (const S style : rewardStyles()) all.unlocked.insert(std::string(rawValue(style)));
  store(all);
  picker = makePicker();
  EXPECT_EQ(picker->sections(), (QStringList{"Earned by you", "The originals"}));
  EXPECT_EQ(picker->countText(), "14 of 14 rewards earned");
}

TEST_F(AppIconPickerTest, OnlyUnlockedStylesAreChosen) {
  // Written straight to the defaults, since pick() would refuse a locked style.
  defaults.set(kAppIconStyleKey, std::string("prism"));
  AppIconProgress progress;
  progress.unlocked = {"nightShift"};
  store(progress);
  auto picker = makePicker();
  EXPECT_EQ(picker->header()->style(), S::glass) << "a locked choice shows clear glass";
  // Prism is already the stored value, so only the refresh count shows that this pick was refused;
  // marble would also have changed the stored key. The glass in the header is a matter of display
  // and is not written back.
  picker->pick(S::prism);
  picker->pick(S::marble);
  EXPECT_EQ(defaults.get(kAppIconStyleKey), "prism");
  EXPECT_EQ(ownIcon.refreshes, 0);

  // The cast relies on tiles being push buttons. Going through click() tests the tile's connection
  // as well as the choice itself.
  static_cast<QPushButton*>(picker->tile(S::nightShift))->click();
  // The refresh need not come within the click, so the wait runs the event loop for up to five
  // seconds. It asks for exactly one, so a second refresh for the same click can fail it too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ownIcon.refreshes == 1; }, 5000));
  EXPECT_EQ(defaults.get(kAppIconStyleKey), "nightShift");
  EXPECT_EQ(picker->header()->style(), S::nightShift);
  EXPECT_EQ(picker->tile(S::nightShift)->accessibleDescription(), "In use");
}

// A locked tile's picture is faded until the pointer is over it, and moves only then;
// an unlocked one keeps its colour.
TEST_F(AppIconPickerTest, LockedTilesFadeUntilHot) {
  AppIconProgress progress;
  progress.unlocked = {"wood"};
  store(progress);
  auto picker = makePicker();
  const auto preview = [&](S style) { return picker->tile(style)->findChild<VelmoraIconPreview*>(); };
  // The gap between the strongest and weakest channel measures colour: a grey pixel gives 0, and
  // (200, 100, 50) gives 150. Keeping 0.35 of the colour shrinks the gap in proportion, here to
  // 52.5.
  const auto spread = [](const QImage& image) {
    const QColor centre = image.pixelColor(image.rect().center());
    return std::max({centre.red(), centre.green(), centre.blue()}) -
           std::min({centre.red(), centre.green(), centre.blue()});
  };
  EXPECT_EQ(preview(S::wood)->saturation(), 1);
  ASSERT_EQ(preview(S::prism)->saturation(), 0.35);
  // The grab holds what the widget paints, fade included, while picture() gives the full colour to
  // compare it with.
  const int faded = spread(preview(S::prism)->grab().toImage());
  const int full = spread(preview(S::prism)->picture());
  EXPECT_NEAR(faded, full * 0.35, 2) << "the faded picture keeps 0.35 of its colour";

  // Sent directly to the tile, so the test needs no real pointer. sendEvent delivers before it
  // returns and does not take ownership, so the event can live on the stack and the result be
  // checked at once.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(picker->tile(S::prism), &enter);
  EXPECT_EQ(preview(S::prism)->saturation(), 1);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(picker->tile(S::prism), &leave);
  EXPECT_EQ(preview(S::prism)->saturation(), 0.35);
}

// Kept as app-icon-picker.png beside the other artifacts, for a person to look at.
TEST_F(AppIconPickerTest, Screenshot) {
  AppIconProgress progress;
  // Some rewards earned and others not, so that the picture shows both reward sections beside the
  // originals.
  progress.unlocked = {"wood", "nightShift"};
  store(progress);
  auto picker = makePicker();
  picker->resize(800, 650);
  picker->show();
  // mkpath also succeeds when the folder is already there, so repeated runs pass.
  ASSERT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  // Only the saving is checked; how the page looks is left to the person viewing it.
  EXPECT_TRUE(picker->grab().save(QString(KD_TEST_ARTIFACTS) + "/app-icon-picker.png"));
}

}  // namespace
}  // namespace kd
