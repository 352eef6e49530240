/*
 * Checks the menu bar by the titles a user would see: which items each build offers, when the
 * update check is enabled, and that each other item emits its own signal. The helpers find menus
 * and items by title, so renaming an item means changing these tests too.
 */
#include "app/AppCommands.h"

#include "settings/views/ScriptedUpdater.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalSpy>

namespace kd {
namespace {

// The titles of a menu's items, "—" for a divider.
QStringList titles(const QMenu* menu) {
  QStringList result;
  for (const QAction* action : menu->actions()) result << (action->isSeparator() ? "—" : action->text());
  return result;
}

// Null when no menu has the title, so callers assert on the result before they use it.
QMenu* menuTitled(const QMenuBar& bar, const QString& title) {
  for (QAction* action : bar.actions()) {
    if (action->text() == title) return action->menu();
  }
  return nullptr;
}

TEST(AppCommands, TheMenusHoldTheCommandsOfTheBuild) {
  struct Case {
    const char* identifier;
    QStringList file;
  };
  const Case cases[] = {
      {"co.pellwick.Metrigon", {"Vitrinelle…", "Share Icon Card…"}},
      {"", {"Vitrinelle…", "Share Icon Card…"}},
      {"co.pellwick.Metrigon.IconPreview", {"Preview Icon Unlock…", "—", "Vitrinelle…", "Share Icon Card…"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    // Made without an updater, which is why the expected application menu has no update item.
    AppUpdates updates;
    AppCommands commands(c.identifier, updates);
    ASSERT_NE(menuTitled(commands, "Kaleidrop"), nullptr);
    EXPECT_EQ(titles(menuTitled(commands, "Kaleidrop")),
              (QStringList{"About Kaleidrop", "—", "Settings…", "—", "Quit Kaleidrop"}));
    ASSERT_NE(menuTitled(commands, "File"), nullptr);
    EXPECT_EQ(titles(menuTitled(commands, "File")), c.file);
  }
}

TEST(AppCommands, CheckForUpdatesIsOfferedWithAnUpdaterAndFollowsWhetherItCanCheck) {
  auto owned = std::make_unique<testing::ScriptedUpdater>();
  // The reference is taken before the move, because `owned` is null afterwards. It stays good
  // while `updates` keeps the updater.
  testing::ScriptedUpdater& updater = *owned;
  AppUpdates updates(std::move(owned));
  AppCommands commands("co.pellwick.Metrigon", updates);
  const QMenu* application = menuTitled(commands, "Kaleidrop");
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(titles(application),
            (QStringList{"About Kaleidrop", "—", "Settings…", "—", "Check for Updates…", "—", "Quit Kaleidrop"}));
  // Dividers count as actions: About is 0, a divider 1, Settings 2, a divider 3 and the update
  // check 4.
  QAction* check = application->actions()[4];
  EXPECT_FALSE(check->isEnabled());
  updater.setReady(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(check->isEnabled());
  check->trigger();
  EXPECT_EQ(updater.checks, 1);
}

TEST(AppCommands, EachItemAsksForItsCommand) {
  AppUpdates updates;
  // The preview build's identifier is used because only that build has all six items listed below.
  AppCommands commands(AppCommands::kIconPreviewIdentifier, updates);
  const std::pair<const char*, void (AppCommands::*)()> items[] = {
      {"About Kaleidrop", &AppCommands::aboutRequested}, {"Settings…", &AppCommands::settingsRequested},
      {"Quit Kaleidrop", &AppCommands::quitRequested},   {"Preview Icon Unlock…", &AppCommands::previewUnlockRequested},
      {"Vitrinelle…", &AppCommands::galleryRequested},   {"Share Icon Card…", &AppCommands::shareCardRequested},
  };
  for (const auto& [title, signal] : items) {
    SCOPED_TRACE(title);
    QSignalSpy spy(&commands, signal);
    for (QAction* menu : commands.actions()) {
      for (QAction* action : menu->menu()->actions()) {
        if (action->text() == title) action->trigger();
      }
    }
    // A count of one shows both that a single item in the two menus bears the title and that it is
    // wired to this signal.
    EXPECT_EQ(spy.count(), 1);
  }
}

}  // namespace
}  // namespace kd
