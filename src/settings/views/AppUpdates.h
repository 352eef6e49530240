// The program's one object for what the settings window and the application's
// commands share: the page the settings window shows (General at launch, kept in
// memory only) and the updater, when this build has one.
#pragma once

#include "settings/views/SettingsPage.h"
#include "settings/views/Updater.h"

#include <QObject>

#include <memory>

namespace kd {

class AppUpdates : public QObject {
  Q_OBJECT
 public:
  // Starts `updater` at once; none means this build is updated by hand.
  explicit AppUpdates(std::unique_ptr<Updater> updater = nullptr, QObject* parent = nullptr);
  ~AppUpdates() override;

  SettingsPage page() const { return page_; }
  void setPage(SettingsPage page);

  // The updater, or none in builds without one.
  Updater* updater() const { return updater_.get(); }
  // Whether the updater can start a check now; false without one.
  bool canCheck() const { return canCheck_; }
  bool automaticallyChecks() const;
  // Writes the updater's setting and announces it with settingsChanged.
  void setAutomaticallyChecks(bool value);
  void checkNow();

 signals:
  void pageChanged(SettingsPage page);
  void canCheckChanged(bool canCheck);
  void settingsChanged();

 private:
  void readCanCheck();

  SettingsPage page_ = SettingsPage::general;
  std::unique_ptr<Updater> updater_;
  bool canCheck_ = false;
};

}  // namespace kd
