// The menu of the menu-bar item: open the editor, jump to a configured app or AI
// profile, each account's usage in one line, refresh usage, the task-bar switch, the
// settings and Quit. It is rebuilt from the store each time it opens.
#pragma once

#include "app/AppPresence.h"
#include "app/ShellModel.h"

#include <QMenu>

namespace kd {

class MenuBarMenu : public QMenu {
  Q_OBJECT
 public:
  MenuBarMenu(ShellModel& model, AppPresence& presence, QWidget* parent = nullptr);

  // Builds the items from the store's current state.
  void rebuild();

 signals:
  void openEditorRequested();
  void settingsRequested();
  void quitRequested();

 private:
  ShellModel& model_;
  AppPresence& presence_;
};

}  // namespace kd
