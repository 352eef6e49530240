#include "app/AppCommands.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace kd {
namespace {

// The titles of a menu's items, "—" for a divider.
QStringList titles(const QMenu* menu) {
  QStringList result;
  for (const QAction* action : menu->actions()) result << (action->isSeparator() ? "—" : action->text());
  return result;
}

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
    AppCommands commands(c.identifier);
    ASSERT_NE(menuTitled(commands, "Kaleidrop"), nullptr);
    EXPECT_EQ(titles(menuTitled(commands, "Kaleidrop")), (QStringList{"About Kaleidrop", "—", "Quit Kaleidrop"}));
    ASSERT_NE(menuTitled(commands, "File"), nullptr);
    EXPECT_EQ(titles(menuTitled(commands, "File")), c.file);
  }
}

TEST(AppCommands, EachItemAsksForItsCommand) {
  AppCommands commands(AppCommands::kIconPreviewIdentifier);
  const std::pair<const char*, void (AppCommands::*)()> items[] = {
      {"About Kaleidrop", &AppCommands::aboutRequested},
      {"Quit Kaleidrop", &AppCommands::quitRequested},
      {"Preview Icon Unlock…", &AppCommands::previewUnlockRequested},
      {"Vitrinelle…", &AppCommands::galleryRequested},
      {"Share Icon Card…", &AppCommands::shareCardRequested},
  };
  for (const auto& [title, signal] : items) {
    SCOPED_TRACE(title);
    QSignalSpy spy(&commands, signal);
    for (QAction* menu : commands.actions()) {
      for (QAction* action : menu->menu()->actions()) {
        if (action->text() == title) action->trigger();
      }
    }
    EXPECT_EQ(spy.count(), 1);
  }
}

}  // namespace
}  // namespace kd
