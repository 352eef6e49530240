// The General page of the settings window: open at login, the task-bar presence and
// the menu-bar item with its name.
#pragma once

#include "platform/AutostartEntry.h"
#include "settings/views/PresenceSettings.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QTimer;

namespace kd {

// Shows an error's description to the user (an alert in the program).
using PresentError = std::function<void(const QString& description)>;

class GeneralPage : public QWidget {
  Q_OBJECT
 public:
  GeneralPage(PresenceSettings& presence, const platform::AutostartEntry& login, PresentError presentError,
              QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void changeLogin(bool enabled);

  const platform::AutostartEntry& login_;
  PresentError presentError_;
  QCheckBox* loginToggle_;
  // Enables what the desktop's tray allows now and says why the rest cannot act.
  std::function<void()> showTray_;
  QTimer* trayWatch_;
};

}  // namespace kd
