// What the General page needs of the program's presence: the task-bar presence, the
// menu-bar item and its name, each with its change signal. The shell's AppPresence
// implements it and keeps the rules that tie the three together.
#pragma once

#include <QObject>

namespace kd {

class PresenceSettings : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual bool dockHidden() const = 0;
  virtual bool menuBarVisible() const = 0;
  virtual bool menuBarName() const = 0;
  // Whether the desktop runs a system tray now; without one the menu-bar item cannot
  // show and the task-bar presence cannot be hidden. A panel may start it later.
  virtual bool trayAvailable() const = 0;
  virtual void setDockHidden(bool hidden) = 0;
  virtual void setMenuBarVisible(bool visible) = 0;
  virtual void setMenuBarName(bool shown) = 0;

 signals:
  void dockHiddenChanged(bool hidden);
  void menuBarVisibleChanged(bool visible);
  void menuBarNameChanged(bool shown);
};

}  // namespace kd
