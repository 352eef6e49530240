// The application's commands, carried by the editor window's menu bar: the
// application menu ("About Kaleidrop", "Settings…", "Check for Updates…" in builds with
// an updater, Quit) and the File menu's windows.
#pragma once

#include "settings/views/AppUpdates.h"

#include <QMenuBar>

#include <string>

namespace kd {

class AppCommands : public QMenuBar {
  Q_OBJECT
 public:
  // The bundle identifier of the icon-preview build, which offers a preview of the
  // app-icon unlock celebration.
  static constexpr const char* kIconPreviewIdentifier = "co.pellwick.Metrigon.IconPreview";

  AppCommands(const std::string& bundleIdentifier, AppUpdates& updates, QWidget* parent = nullptr);

 signals:
  void aboutRequested();
  void settingsRequested();
  void quitRequested();
  void previewUnlockRequested();
  void galleryRequested();
  void shareCardRequested();
};

}  // namespace kd
