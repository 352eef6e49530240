// The panel that offers the applications installed on this machine the way a user knows
// them: by name and icon, in alphabetical order, narrowed by what is typed in its search
// field. Bundles and entries it does not list stay reachable through "Other…", which
// hands over to the file panel.
#pragma once

#include "platform/desktop/InstalledApps.h"

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;

namespace kd::platform {

class ApplicationChooser final : public QDialog {
 public:
  // `confirm` titles the confirming button ("Add App"); empty for "Open".
  ApplicationChooser(const InstalledApps& installed, const std::string& confirm, bool multiple,
                     QWidget* parent = nullptr);

  // The applications' paths chosen, once the panel was confirmed.
  std::vector<std::string> chosen() const;
  // The user asked for the file panel instead.
  bool wantsOther() const { return wantsOther_; }

  // For tests: the names listed now, in order.
  QStringList listedNames() const;
  QLineEdit& search() const { return *search_; }
  QListView& list() const { return *list_; }

 private:
  QLineEdit* search_;
  QListView* list_;
  QSortFilterProxyModel* filter_;
  bool wantsOther_ = false;
};

}  // namespace kd::platform
