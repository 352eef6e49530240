// Where the program shows itself: its task-bar presence (the activation policy), its
// menu-bar item and whether that item shows the name. The three choices persist in
// user defaults, and the program never ends up with neither a task-bar presence nor
// a menu-bar item: a hidden task-bar presence forces the item on, and removing the
// item while the presence is hidden brings the presence back first.
#pragma once

#include "platform/UserDefaults.h"
#include "settings/views/PresenceSettings.h"

#include <functional>

namespace kd {

enum class ActivationPolicy { regular, accessory };

class AppPresence : public PresenceSettings {
  Q_OBJECT
 public:
  static constexpr DefaultsKey<bool> dockKey{"hideKaleidropDockIcon", false};
  static constexpr DefaultsKey<bool> menuKey{"showKaleidropMenuBarItem", true};
  static constexpr DefaultsKey<bool> nameKey{"showKaleidropMenuBarName", true};

  // Switches the program's activation policy; returns whether the platform accepted it.
  using Activate = std::function<bool(ActivationPolicy)>;

  // Reads and reconciles the stored choices; does not touch the activation policy.
  // `trayAvailable` asks the desktop for a system tray; unset, one is taken to run.
  AppPresence(UserDefaults& defaults, Activate activate, std::function<bool()> trayAvailable = {},
              QObject* parent = nullptr);

  bool dockHidden() const override { return dockHidden_; }
  bool menuBarVisible() const override { return menuBarVisible_; }
  bool menuBarName() const override { return menuBarName_; }
  bool trayAvailable() const override { return !trayAvailable_ || trayAvailable_(); }

  // Applies the stored task-bar choice; a refused accessory policy clears the choice.
  void applyLaunchPolicy();
  void setDockHidden(bool hidden) override;
  void setMenuBarVisible(bool visible) override;
  // Writes the key on every assignment, also of the current value.
  void setMenuBarName(bool shown) override;

 private:
  void storeDockHidden(bool hidden);
  void storeMenuBarVisible(bool visible);

  UserDefaults& defaults_;
  Activate activate_;
  std::function<bool()> trayAvailable_;
  bool dockHidden_ = false;
  bool menuBarVisible_ = true;
  bool menuBarName_ = true;
};

}  // namespace kd
