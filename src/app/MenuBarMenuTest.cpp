/*
 * Checks the menu against a fake model and a real presence whose policy callback the tests
 * control. Each test fills the model, builds the menu, then compares its titles or triggers its
 * items. The model's call log and the signal spies show what a trigger did. The order matters
 * where the menu is built before the model changes, since items appear only on a rebuild.
 */
#include "app/MenuBarMenu.h"

#include "app/FakeShellModel.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace kd {
namespace {

// The titles of a menu's items: "—" for a divider, "— Title" for a section heading.
QStringList menuTitles(const QMenu& menu) {
  QStringList result;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      result << (action->text().isEmpty() ? "—" : "— " + action->text());
    } else {
      result << action->text();
    }
  }
  return result;
}

// Finds the first item with exactly this title in the menu itself, not in its submenus, and gives
// null when there is none.
QAction* item(const QMenu& menu, const QString& title) {
  for (QAction* action : menu.actions()) {
    if (action->text() == title) return action;
  }
  return nullptr;
}

LocalApp app(const char* path) {
  LocalApp result;
  result.id = QUuid::createUuid();
  result.url = QUrl::fromLocalFile(path);
  return result;
}

LiveProfile profile(const char* name) {
  LiveProfile result;
  result.id = QUuid::createUuid();
  result.name = name;
  return result;
}

class MenuBarMenuTest : public ::testing::Test {
 protected:
  // Members are built in this order: the defaults need a path in the folder, and the presence
  // needs the defaults.
  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  // The presence's callback reads this on each call, so a test can switch between refusing and
  // accepting midway.
  bool accepts_ = true;
  AppPresence presence_{defaults_, [this](ActivationPolicy) { return accepts_; }};
  testing::FakeShellModel model_;
};

TEST_F(MenuBarMenuTest, AnEmptyStoreOffersOnlyTheFixedItems) {
  MenuBarMenu menu(model_, presence_);
  EXPECT_EQ(menuTitles(menu), (QStringList{"Kaleidrop", "Open Kaleidrop", "—", "Hide Kaleidrop from the Dock",
                                           "Settings…", "—", "Quit Kaleidrop"}));
  EXPECT_FALSE(item(menu, "Kaleidrop")->isEnabled());
  EXPECT_EQ(item(menu, "Settings…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

TEST_F(MenuBarMenuTest, ListsTheAppliedAppsAndEachAccountsUsage) {
  model_.apps = {app("/Applications/Safari.app"), app("/Applications/Notes.app")};
  model_.liveProfiles = {profile("Claude"), profile("Cursor")};
  // Only the first profile gets a reading, so the second one's line falls back to "Usage
  // unavailable".
  model_.readings[model_.liveProfiles[0].id] =
      Reading{.percent = 42, .reset = QDateTime::currentDateTimeUtc().addDays(1)};
  MenuBarMenu menu(model_, presence_);
  EXPECT_EQ(menuTitles(menu), (QStringList{"Kaleidrop", "Open Kaleidrop", "Edit Configured Icon (2)", "— Account Usage",
                                           "Claude   42% used", "Cursor   Usage unavailable", "Refresh Usage", "—",
                                           "Hide Kaleidrop from the Dock", "Settings…", "—", "Quit Kaleidrop"}));
  EXPECT_EQ(menuTitles(*item(menu, "Edit Configured Icon (2)")->menu()), (QStringList{"Safari", "Notes"}));
}

TEST_F(MenuBarMenuTest, ItemsSelectThenOpenTheEditor) {
  model_.apps = {app("/Applications/Safari.app")};
  model_.liveProfiles = {profile("Claude")};
  MenuBarMenu menu(model_, presence_);
  QSignalSpy editor(&menu, &MenuBarMenu::openEditorRequested);
  QSignalSpy settings(&menu, &MenuBarMenu::settingsRequested);
  QSignalSpy quit(&menu, &MenuBarMenu::quitRequested);

  item(*item(menu, "Edit Configured Icon (1)")->menu(), "Safari")->trigger();
  item(menu, "Claude   Usage unavailable")->trigger();
  item(menu, "Refresh Usage")->trigger();
  EXPECT_EQ(model_.calls, (std::vector<std::string>{"selectLocal Safari", "selectProfile Claude", "refresh"}));
  // Three items were triggered but only the two selections ask for the editor; refreshing leaves
  // it alone. "Open Kaleidrop" below brings the count to 3.
  EXPECT_EQ(editor.count(), 2);

  item(menu, "Open Kaleidrop")->trigger();
  item(menu, "Settings…")->trigger();
  item(menu, "Quit Kaleidrop")->trigger();
  EXPECT_EQ(editor.count(), 3);
  EXPECT_EQ(settings.count(), 1);
  EXPECT_EQ(quit.count(), 1);
}

TEST_F(MenuBarMenuTest, TheDockSwitchShowsWhatThePresenceKept) {
  MenuBarMenu menu(model_, presence_);
  // With the change refused, the check mark that trigger() flips has to come back off.
  accepts_ = false;
  item(menu, "Hide Kaleidrop from the Dock")->trigger();
  EXPECT_FALSE(presence_.dockHidden());
  EXPECT_FALSE(item(menu, "Hide Kaleidrop from the Dock")->isChecked());

  accepts_ = true;
  item(menu, "Hide Kaleidrop from the Dock")->trigger();
  EXPECT_TRUE(presence_.dockHidden());
  EXPECT_TRUE(item(menu, "Hide Kaleidrop from the Dock")->isChecked());
}

TEST_F(MenuBarMenuTest, OpeningTheMenuShowsTheStoreAsItIsNow) {
  MenuBarMenu menu(model_, presence_);
  model_.liveProfiles = {profile("Claude")};
  // The profile was added after the menu was built, so "Refresh Usage" can come only from the
  // rebuild that popup sets off through aboutToShow.
  menu.popup(QPoint(0, 0));
  EXPECT_NE(item(menu, "Refresh Usage"), nullptr);
  menu.hide();
}

}  // namespace
}  // namespace kd
