#include "app/App.h"

#include "app/AppCommands.h"
#include "app/BundleInfo.h"
#include "app/DockGallery.h"
#include "app/GalleryRules.h"
#include "app/PlaceholderScene.h"
#include "editor/views/EditorWindow.h"

#include <QApplication>
#include <QDesktopServices>

namespace kd {

namespace {

std::optional<QUrl> galleryUrl(const platform::PlistDictionary& info) {
  const std::optional<std::string> service = platform::plistString(info, kGalleryServiceKey);
  if (!service) return std::nullopt;
  return galleryPageUrl(QUrl(QString::fromStdString(*service)));
}

}  // namespace

App::App(ShellModel& model, EditorModel& editorModel, UserDefaults& defaults, platform::PlistDictionary info,
         QObject* parent)
    : QObject(parent),
      model_(model),
      editorModel_(editorModel),
      defaults_(defaults),
      info_(std::move(info)),
      scenes_([] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      presence_(defaults, [this](ActivationPolicy policy) { return scenes_.setPolicy(policy); }),
      menuBarItem_(model, presence_) {
  // Closing the last window leaves the program running in the menu bar.
  QApplication::setQuitOnLastWindowClosed(false);

  scenes_.declare("editor", [this] {
    auto* editor = new EditorWindow(editorModel_, defaults_);
    auto* commands = new AppCommands(platform::plistString(info_, kBundleIdentifierKey).value_or(""));
    connect(commands, &AppCommands::aboutRequested, this, [this] { openSettings("About"); });
    connect(commands, &AppCommands::quitRequested, this, &App::quit);
    connect(commands, &AppCommands::previewUnlockRequested, this, &App::openEditor);
    connect(commands, &AppCommands::galleryRequested, this, [this] { scenes_.open("dock-gallery"); });
    connect(commands, &AppCommands::shareCardRequested, this, [this] { scenes_.open("share-card"); });
    editor->setMenuBar(commands);
    connect(editor, &EditorWindow::galleryRequested, this, [this] { scenes_.open("dock-gallery"); });
    connect(editor, &EditorWindow::settingsRequested, this, [this] { openSettings(settingsPage_); });
    return editor;
  });
  scenes_.declare("dock-gallery", [this] {
    auto* gallery = new DockGallery(galleryUrl(info_), [](const QUrl& url) { QDesktopServices::openUrl(url); });
    gallery->setWindowTitle("Vitrinelle");
    gallery->resize(900, 680);
    return gallery;
  });
  scenes_.declare("share-card",
                  [] { return new PlaceholderScene("Share Icon Card", "Share cards are not available yet."); });
  scenes_.declare("settings", [] { return new PlaceholderScene("Kaleidrop Settings", {}); });

  MenuBarMenu& menu = menuBarItem_.menu();
  connect(&menu, &MenuBarMenu::openEditorRequested, this, &App::openEditor);
  connect(&menu, &MenuBarMenu::settingsRequested, this, [this] { openSettings(settingsPage_); });
  connect(&menu, &MenuBarMenu::quitRequested, this, &App::quit);
}

void App::launch() {
  presence_.applyLaunchPolicy();
  openEditor();
}

void App::quit() { QCoreApplication::quit(); }

void App::openEditor() { scenes_.open("editor"); }

void App::openSettings(const QString& page) {
  settingsPage_ = page;
  auto* settings = static_cast<PlaceholderScene*>(scenes_.open("settings"));
  settings->setText(page + " settings are not available yet.");
}

}  // namespace kd
