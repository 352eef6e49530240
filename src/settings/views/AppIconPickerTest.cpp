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

class CountingIcon : public VelmoraIcon {
 public:
  void refreshDockAnimation() override { ++refreshes; }
  int refreshes = 0;
};

class AppIconPickerTest : public ::testing::Test {
 protected:
  void store(const AppIconProgress& progress) {
    defaults.set(kAppIconProgressKey, encodeProgress(progress));
    rewards = std::make_unique<AppIconRewards>(defaults);
  }
  std::unique_ptr<AppIconPicker> makePicker() {
    return std::make_unique<AppIconPicker>(
        AppIconPickerServices{defaults, *rewards, ownIcon, {pictures, desktop.motion(), clock}});
  }

  testing::TestFolder folder;
  UserDefaults defaults{folder.file("defaults.json")};
  std::unique_ptr<AppIconRewards> rewards = std::make_unique<AppIconRewards>(defaults);
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::nullopt; }};
  testing::FlatAppIconPictures pictures;
  CountingIcon ownIcon;
};

TEST_F(AppIconPickerTest, TileTexts) {
  AppIconProgress progress;
  progress.effects = {"Gold", "Stone"};
  progress.unlocked = {"wood"};
  store(progress);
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

TEST_F(AppIconPickerTest, SectionsFollowTheRewards) {
  auto picker = makePicker();
  EXPECT_EQ(picker->sections(), (QStringList{"Still to discover", "The originals"}));
  EXPECT_EQ(picker->countText(), "0 of 14 rewards earned");
  EXPECT_EQ(picker->header()->style(), S::animated);
  EXPECT_TRUE(picker->tile(S::prism));

  AppIconProgress all;
  for (const S style : rewardStyles()) all.unlocked.insert(std::string(rawValue(style)));
  store(all);
  picker = makePicker();
  EXPECT_EQ(picker->sections(), (QStringList{"Earned by you", "The originals"}));
  EXPECT_EQ(picker->countText(), "14 of 14 rewards earned");
}

TEST_F(AppIconPickerTest, OnlyUnlockedStylesAreChosen) {
  defaults.set(kAppIconStyleKey, std::string("prism"));
  AppIconProgress progress;
  progress.unlocked = {"nightShift"};
  store(progress);
  auto picker = makePicker();
  EXPECT_EQ(picker->header()->style(), S::glass) << "a locked choice shows clear glass";
  picker->pick(S::prism);
  picker->pick(S::marble);
  EXPECT_EQ(defaults.get(kAppIconStyleKey), "prism");
  EXPECT_EQ(ownIcon.refreshes, 0);

  static_cast<QPushButton*>(picker->tile(S::nightShift))->click();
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
  const auto spread = [](const QImage& image) {
    const QColor centre = image.pixelColor(image.rect().center());
    return std::max({centre.red(), centre.green(), centre.blue()}) -
           std::min({centre.red(), centre.green(), centre.blue()});
  };
  EXPECT_EQ(preview(S::wood)->saturation(), 1);
  ASSERT_EQ(preview(S::prism)->saturation(), 0.35);
  const int faded = spread(preview(S::prism)->grab().toImage());
  const int full = spread(preview(S::prism)->picture());
  EXPECT_NEAR(faded, full * 0.35, 2) << "the faded picture keeps 0.35 of its colour";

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
  progress.unlocked = {"wood", "nightShift"};
  store(progress);
  auto picker = makePicker();
  picker->resize(800, 650);
  picker->show();
  ASSERT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  EXPECT_TRUE(picker->grab().save(QString(KD_TEST_ARTIFACTS) + "/app-icon-picker.png"));
}

}  // namespace
}  // namespace kd
