// A presence for the settings pages' tests: it records what the page asks for and
// follows the one rule a page must show, that hiding the task-bar presence turns the
// menu-bar item on in the same step.
#pragma once

#include "settings/views/PresenceSettings.h"

#include <string>
#include <vector>

namespace kd::testing {

class FakePresence : public PresenceSettings {
 public:
  bool dockHidden() const override { return dock; }
  bool menuBarVisible() const override { return menu; }
  bool menuBarName() const override { return name; }
  bool trayAvailable() const override { return tray; }
  void setDockHidden(bool hidden) override {
    calls.push_back(hidden ? "hide dock" : "show dock");
    if (hidden && !menu) emit menuBarVisibleChanged(menu = true);
    emit dockHiddenChanged(dock = hidden);
  }
  void setMenuBarVisible(bool visible) override {
    calls.push_back(visible ? "show item" : "remove item");
    emit menuBarVisibleChanged(menu = visible);
  }
  void setMenuBarName(bool shown) override {
    calls.push_back(shown ? "show name" : "hide name");
    emit menuBarNameChanged(name = shown);
  }

  bool dock = false, menu = true, name = true, tray = true;
  std::vector<std::string> calls;
};

}  // namespace kd::testing
