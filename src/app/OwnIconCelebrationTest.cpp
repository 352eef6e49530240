#include "app/App.h"

#include "app/BundleInfo.h"
#include "app/FakeShellModel.h"
#include "editor/FakeEditorModel.h"
#include "editor/views/EditorWindow.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/StandInDockTile.h"
#include "settings/AppIconRewards.h"
#include "settings/dock/DockVelmoraIcon.h"
#include "settings/views/AppIconPicker.h"
#include "settings/views/AppIconUnlockCelebration.h"
#include "settings/views/VelmoraSettings.h"
#include "shaders/render/ShaderEngine.h"
#include "testing/TestFolder.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

// The shell with the program's own icon and rewards composed as main composes them.
class OwnIconCelebrationTest : public ::testing::Test {
 protected:
  OwnIconCelebrationTest() {
    app_.setAppIconsPage([this] {
      return new AppIconPicker({defaults_, rewards_, ownIcon_, {ownIcon_, desktop_.motion(), clock_}});
    });
    app_.addEditorPart([this](EditorWindow& editor) {
      // The editor is passed as parent, so Qt deletes the card with it and the test can reach it
      // through findChild.
      new AppIconUnlockCelebration(
          rewards_, {ownIcon_, desktop_.motion(), clock_}, [this] { app_.openSettings(SettingsPage::appIcons); },
          &editor);
    });
  }

  testing::TestFolder folder_;
  // The folder is declared first because this path and the autostart paths are built from it, and
  // it is destroyed after everything that uses them.
  UserDefaults defaults_{folder_.file("defaults.json")};
  testing::FakeShellModel model_;
  testing::FakeEditorModel editorModel_;
  platform::AutostartEntry login_{folder_.file("autostart/kaleidrop.desktop"), folder_.file("kaleidrop")};
  platform::ManualClock clock_;
  platform::StandInDesktop desktop_{clock_, [] { return std::nullopt; }};
  platform::StandInDockTile tile_;
  AppIconRewards rewards_{defaults_};
  AppIconArtwork artwork_;
  DockVelmoraIcon ownIcon_{{.defaults = defaults_,
                            .rewards = rewards_,
                            .clock = clock_,
                            .motion = desktop_.motion(),
                            .tile = tile_,
                            .surfaceVisible = [](double) { return true; },
                            .setWindowIcon = [](const QImage&) {},
                            .engine = ShaderEngine::shared(),
                            .artwork = artwork_}};
  // Declared last, so it is built from finished fields and destroyed before them; the factories
  // above capture the fixture and reach into those fields.
  App app_{model_, editorModel_, defaults_, readBundleInfo(), login_, platform::desktopServices(desktop_), false};
};

// Looked at under a virtual display: a first start with three apps wearing three
// different shaders greets the user with the introductory card, whose button opens the
// settings on App Icons at the first earned style.
TEST_F(OwnIconCelebrationTest, ScreenshotOfTheIntroductoryCardOpeningAppIcons) {
  // What the store's start records of three apps with Gold, Stone and Water.
  rewards_.record({.effects = {"Gold", "Stone", "Water"}, .customApps = {"/apps/A.app", "/apps/B.app", "/apps/C.app"}},
                  false);
  // The rewards are recorded before this call because the card is expected to be visible straight
  // after it, with no wait in between.
  app_.launch();
  auto* editor = qobject_cast<EditorWindow*>(app_.scenes().window("editor"));
  ASSERT_NE(editor, nullptr);
  auto* card = editor->findChild<AppIconUnlockCelebration*>();
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->isVisible());
  EXPECT_EQ(card->texts().title, "You’ve earned Kaleidrop app icons");
  EXPECT_EQ(card->viewButton()->text(), "View app icons");
  EXPECT_EQ(card->preview()->style(), AppIconStyle::mixtape);

  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  // Waits up to five seconds for the reveal to reach exactly 1, so that the picture shows the card
  // fully revealed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->reveal() == 1; }, 5000));
  QTest::qWait(50);
  // QImage::save does not create missing folders, so the folder has to exist first.
  QDir().mkpath(KD_TEST_ARTIFACTS);
  editor->grab().toImage().save(KD_TEST_ARTIFACTS "/own-icon-celebration.png");

  // click() runs the connected slots before it returns, so the settings window can be looked up on
  // the next line.
  card->viewButton()->click();
  auto* settings = qobject_cast<VelmoraSettings*>(app_.scenes().window("settings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  EXPECT_EQ(settings->heading(), "App Icons");
  EXPECT_EQ(rewards_.spotlightTarget(), AppIconStyle::mixtape);
  auto* picker = settings->findChild<AppIconPicker*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->sections(), (QStringList{"Earned by you", "Still to discover", "The originals"}));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
  QTest::qWait(50);
  settings->grab().toImage().save(KD_TEST_ARTIFACTS "/own-icon-app-icons.png");
  EXPECT_FALSE(card->isVisible());
}

}  // namespace
}  // namespace kd
