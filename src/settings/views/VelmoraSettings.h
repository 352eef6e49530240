// The settings window: a sidebar of the pages on the left, the current page under its
// heading on the right. The current page is held by AppUpdates, not by the window, so
// the program's commands choose a page before they open it and a reopened window shows
// the page last chosen. The window is 610 × 420, and 800 × 650 on App Icons; it
// changes size at once, never animated.
#pragma once

#include "platform/AutostartEntry.h"
#include "platform/DesktopServices.h"
#include "platform/PlistValue.h"
#include "settings/views/AppUpdates.h"
#include "settings/views/GeneralPage.h"
#include "settings/views/PresenceSettings.h"

#include <QWidget>

#include <functional>

#include <map>

class QLabel;
class QStackedWidget;

namespace kd {

class SettingsSidebarRow;

// What the pages show and change; every member outlives the window.
struct SettingsServices {
  AppUpdates& updates;
  PresenceSettings& presence;
  const platform::AutostartEntry& login;
  PresentError presentError;
  platform::DesktopServices desktop;
  // Whether this launch draws native Dock tiles.
  bool usesNativeTiles = false;
  // Shows the program's own executable in the file manager.
  std::function<void()> revealProgram;
  // The bundled information, for the About page.
  platform::PlistDictionary info;
  // Makes the About page's picture of the program's own icon: the live preview of the
  // style the user chose; none: the page shows no icon.
  std::function<QWidget*()> aboutIcon;
  // Makes the App Icons page; none: the page is empty.
  std::function<QWidget*()> appIconsPage;
};

class VelmoraSettings : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kSize{610, 420};
  static constexpr QSize kAppIconsSize{800, 650};
  static constexpr int kSidebarWidth = 158;

  explicit VelmoraSettings(SettingsServices services, QWidget* parent = nullptr);

  // The sidebar's rows, in page order.
  const std::vector<SettingsSidebarRow*>& rows() const { return rows_; }
  // The content of the current page.
  QWidget* currentPage() const;
  QString heading() const;

 private:
  void showPage(SettingsPage page);
  QWidget* build(SettingsPage page);

  SettingsServices services_;
  std::vector<SettingsSidebarRow*> rows_;
  QLabel* heading_;
  QStackedWidget* pages_;
  std::map<SettingsPage, QWidget*> built_;
};

}  // namespace kd
