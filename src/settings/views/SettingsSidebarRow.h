// One row of the settings window's sidebar: the page's symbol on a small plate and its
// title, on a tinted rounded rectangle while its page is the current one.
#pragma once

#include "settings/views/SettingsPage.h"

#include <QAbstractButton>

namespace kd {

class SettingsSidebarRow : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kHeight = 38;

  explicit SettingsSidebarRow(SettingsPage page, QWidget* parent = nullptr);

  SettingsPage page() const { return page_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SettingsPage page_;
};

}  // namespace kd
