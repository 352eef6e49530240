// The menu-bar item: a system-tray icon that opens the menu-bar menu, inserted while
// the presence says so.
#pragma once

#include "app/MenuBarMenu.h"

#include <QSystemTrayIcon>

namespace kd {

class MenuBarItem : public QObject {
  Q_OBJECT
 public:
  // What screen readers call the item. Tray hosts name a status-notifier item after the
  // application, which main names the same; the menu the item opens carries it too.
  static constexpr const char* accessibleName = "Kaleidrop";

  MenuBarItem(ShellModel& model, AppPresence& presence, QObject* parent = nullptr);

  MenuBarMenu& menu() { return menu_; }
  const QSystemTrayIcon& icon() const { return tray_; }

 private:
  MenuBarMenu menu_;
  QSystemTrayIcon tray_;
};

}  // namespace kd
