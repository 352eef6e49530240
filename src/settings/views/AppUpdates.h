// The program's one object for what the settings window and the application's
// commands share: the page the settings window shows (General at launch, kept in
// memory only) and the updater, when this build has one.
#pragma once

#include "settings/views/SettingsPage.h"

#include <QObject>

namespace kd {

class AppUpdates : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  SettingsPage page() const { return page_; }
  void setPage(SettingsPage page);

 signals:
  void pageChanged(SettingsPage page);

 private:
  SettingsPage page_ = SettingsPage::general;
};

}  // namespace kd
