// The program's root: it owns the presence, the windows and the menu-bar item, works
// on the one store handed to it, and runs the launch and quit paths.
#pragma once

#include "app/AppPresence.h"
#include "app/MenuBarItem.h"
#include "app/ShellModel.h"
#include "app/WindowScenes.h"
#include "editor/EditorModel.h"
#include "platform/AutostartEntry.h"
#include "platform/DesktopServices.h"
#include "platform/PlistValue.h"
#include "settings/views/AppUpdates.h"
#include "shaders/views/IconShaderView.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace kd {

class EditorWindow;
class PreviewStage;

class App : public QObject {
  Q_OBJECT
 public:
  // `editor`: the same store as the editor window sees it. `info`: the bundle's
  // information dictionary (BundleInfo.h); `login`: the entry that opens the program at
  // login; `desktop` and `usesNativeTiles` tell the settings' Permissions page what to show.
  App(ShellModel& model, EditorModel& editor, UserDefaults& defaults, platform::PlistDictionary info,
      const platform::AutostartEntry& login, platform::DesktopServices desktop, bool usesNativeTiles,
      QObject* parent = nullptr);

  // Applies the stored presence, then opens the editor window; the menu-bar item is
  // in place while the presence says so.
  void launch();
  // The one way out, for the Quit commands and the termination signals: the event
  // loop ends normally, so the store, which watches for the application's end,
  // writes what waits to be saved.
  void quit();
  // Opens (or brings forward) the editor window and activates the program.
  void openEditor();
  // Opens (or brings forward) the settings window on `page`.
  void openSettings(SettingsPage page);
  // Runs `part` on each editor window as it is made, to put in the parts that main
  // composes (the inspector column, ...).
  void addEditorPart(std::function<void(EditorWindow&)> part) { editorParts_.push_back(std::move(part)); }

  // Makes the editor's preview stage for each editor window; unset, the window keeps its
  // placeholder. The stage asks for inspector sections with PreviewStage::sectionRevealed.
  void setStageFactory(std::function<PreviewStage*()> makeStage) { makeStage_ = std::move(makeStage); }
  // The clock, motion settings and pointer the editor's shader previews run on; unset,
  // the add flow's gold sample stays plain.
  void setShaderViews(const ShaderViewServices& services) { shaderViews_.emplace(services); }
  // Makes the settings' App Icons page; unset, the page stays empty.
  void setAppIconsPage(std::function<QWidget*()> makePage) { makeAppIconsPage_ = std::move(makePage); }
  // Makes the About page's live picture of the program's icon in its chosen style; unset,
  // the page shows no icon.
  void setAboutIcon(std::function<QWidget*()> makeIcon) { makeAboutIcon_ = std::move(makeIcon); }
  // Makes the content of the "share-card" window; unset, the window keeps its placeholder.
  void setShareCard(std::function<QWidget*()> makeCard) { makeShareCard_ = std::move(makeCard); }

  AppPresence& presence() { return presence_; }

 signals:
  // The gallery's hearts may be asked for: the editor's first show, each activation
  // while the editor shows, and each time the gallery shows its content.
  void communityProgressDue();
  // The preview build's "Preview Icon Unlock…", just before the editor opens.
  void iconUnlockPreviewRequested();

 public:
  WindowScenes& scenes() { return scenes_; }
  AppUpdates& updates() { return updates_; }
  MenuBarItem& menuBarItem() { return menuBarItem_; }

 private:
  ShellModel& model_;
  EditorModel& editorModel_;
  UserDefaults& defaults_;
  platform::PlistDictionary info_;
  const platform::AutostartEntry& login_;
  platform::DesktopServices desktop_;
  bool usesNativeTiles_;
  // No updater: Linux builds name no update feed and are updated by hand.
  AppUpdates updates_;
  WindowScenes scenes_;
  AppPresence presence_;
  MenuBarItem menuBarItem_;
  std::optional<ShaderViewServices> shaderViews_;
  std::function<PreviewStage*()> makeStage_;
  std::function<QWidget*()> makeAppIconsPage_;
  std::function<QWidget*()> makeAboutIcon_;
  std::function<QWidget*()> makeShareCard_;
  std::vector<std::function<void(EditorWindow&)>> editorParts_;
};

}  // namespace kd
