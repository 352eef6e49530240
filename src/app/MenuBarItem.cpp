/*
 * Sets up the tray icon, hands it the menu and ties its visibility to the presence.
 */
#include "app/MenuBarItem.h"

#include "app/MenuBarIcon.h"

#include <QCursor>

namespace kd {

MenuBarItem::MenuBarItem(ShellModel& model, AppPresence& presence, QObject* parent)
    : QObject(parent), menu_(model, presence) {
  tray_.setIcon(menuBarIcon());
  tray_.setToolTip("Open Kaleidrop and manage your icons");
  menu_.setTitle(accessibleName);
  menu_.setAccessibleName(accessibleName);
  tray_.setContextMenu(&menu_);
  // A click opens the menu too, as a menu-bar item does.
  connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) menu_.popup(QCursor::pos());
  });
  // The signal brings only later changes, so the line after it applies the state the presence
  // already has.
  connect(&presence, &AppPresence::menuBarVisibleChanged, &tray_, &QSystemTrayIcon::setVisible);
  tray_.setVisible(presence.menuBarVisible());
}

}  // namespace kd
