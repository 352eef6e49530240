/*
 * Sets up the program's windows and the ways to reach them. The constructor declares a maker for
 * each of four named scenes, and the editor's menus, the menu-bar item and launch() then open
 * scenes by name through scenes_. The makers read the factories, shader services and editor parts
 * from the members when they run, so what main plugs in must be set before the window it belongs
 * to is made. The settings page travels through updates_, which the settings window and the
 * editor's commands share.
 */
#include "app/App.h"

#include "app/AppCommands.h"
#include "app/BundleInfo.h"
#include "app/DockGallery.h"
#include "app/GalleryRules.h"
#include "app/PlaceholderScene.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/PreviewStage.h"
#include "platform/desktop/FileManagerReveal.h"
#include "settings/views/VelmoraSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>

namespace kd {

namespace {

// Empty when the information dictionary names no gallery service. The gallery window is made all
// the same and is handed the empty value.
std::optional<QUrl> galleryUrl(const platform::PlistDictionary& info) {
  const std::optional<std::string> service = platform::plistString(info, kGalleryServiceKey);
  if (!service) return std::nullopt;
  return galleryPageUrl(QUrl(QString::fromStdString(*service)));
}

}  // namespace

// The member order in the header matters here: presence_ switches policies through scenes_, and
// menuBarItem_ takes presence_, so each must come after what it uses. The store, the editor model,
// the defaults and the login entry are held by reference and must outlive this object.
App::App(ShellModel& model, EditorModel& editorModel, UserDefaults& defaults, platform::PlistDictionary info,
         const platform::AutostartEntry& login, platform::DesktopServices desktop, bool usesNativeTiles,
         QObject* parent)
    : QObject(parent),
      model_(model),
      editorModel_(editorModel),
      defaults_(defaults),
      info_(std::move(info)),
      login_(login),
      desktop_(desktop),
      usesNativeTiles_(usesNativeTiles),
      scenes_([] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      presence_(
          defaults, [this](ActivationPolicy policy) { return scenes_.setPolicy(policy); },
          [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      menuBarItem_(model, presence_) {
  // Closing the last window leaves the program running in the menu bar.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program can become active before an editor has been made, so the lookup is tested for null
  // before its visibility is asked.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    const QWidget* editor = scenes_.window("editor");
    if (state == Qt::ApplicationActive && editor && editor->isVisible()) emit communityProgressDue();
  });

  scenes_.declare("editor", [this] {
    const std::string identifier = platform::plistString(info_, kBundleIdentifierKey).value_or("");
    // Reduced motion is asked of the desktop at each call, whereas shaderViews_ is read once, as
    // the window is made.
    auto* editor = new EditorWindow(editorModel_, defaults_, nullptr,
                                    {.reduceMotion = [this] { return desktop_.motion.reduceMotion(); },
                                     .onboarding = {.bundleIdentifier = identifier, .shaders = shaderViews_}});
    if (makeStage_) {
      PreviewStage* stage = makeStage_();
      editor->setStage(stage);
      // While an item has just arrived in the list, the stage's card pulses too.
      connect(editor, &EditorWindow::arrivalChanged, stage,
              [editor, stage] { stage->setArrival(editor->arrivalID().has_value()); });
    }
    auto* commands = new AppCommands(identifier, updates_);
    connect(commands, &AppCommands::aboutRequested, this, [this] { openSettings(SettingsPage::about); });
    // No page is named here, so the page that updates_ already holds is set again and the window
    // keeps it.
    connect(commands, &AppCommands::settingsRequested, this, [this] { openSettings(updates_.page()); });
    connect(commands, &AppCommands::quitRequested, this, &App::quit);
    connect(commands, &AppCommands::previewUnlockRequested, this, [this] {
      emit iconUnlockPreviewRequested();
      openEditor();
    });
    connect(commands, &AppCommands::galleryRequested, this, [this] { scenes_.open("dock-gallery"); });
    connect(commands, &AppCommands::shareCardRequested, this, [this] { scenes_.open("share-card"); });
    editor->setMenuBar(commands);
    connect(editor, &EditorWindow::galleryRequested, this, [this] { scenes_.open("dock-gallery"); });
    connect(editor, &EditorWindow::settingsRequested, this, [this] { openSettings(updates_.page()); });
    // Parts run in the order they were added, once the stage and the menu bar are in place. A part
    // added later does not reach a window that is already made.
    for (const auto& part : editorParts_) part(*editor);
    // Waits for the event loop, so listeners hear of it after this maker has returned and not
    // while the window is still being put together.
    QTimer::singleShot(0, this, &App::communityProgressDue);
    return editor;
  });
  scenes_.declare("dock-gallery", [this] {
    auto* gallery = new DockGallery(galleryUrl(info_), [](const QUrl& url) { QDesktopServices::openUrl(url); });
    gallery->setWindowTitle("Vitrinelle");
    gallery->resize(900, 680);
    QTimer::singleShot(0, this, &App::communityProgressDue);
    return gallery;
  });
  // The return type is spelled out because the two branches return different pointer types, which
  // a lambda cannot deduce.
  scenes_.declare("share-card", [this]() -> QWidget* {
    if (!makeShareCard_) return new PlaceholderScene("Share Icon Card", "Share cards are not available yet.");
    QWidget* card = makeShareCard_();
    card->setWindowTitle("Share Icon Card");
    return card;
  });
  scenes_.declare("settings", [this] {
    auto* settings = new VelmoraSettings(
        {.updates = updates_,
         .presence = presence_,
         .login = login_,
         .presentError =
             [this](const QString& description) {
               // The parent is looked up when an error occurs, since the settings window is still
               // being made when this callback is handed over.
               QMessageBox::warning(scenes_.window("settings"), "Kaleidrop", description);
             },
         .desktop = desktop_,
         .usesNativeTiles = usesNativeTiles_,
         .revealProgram =
             [] {
               platform::revealInFileManager(
                   QDBusConnection::sessionBus(), QCoreApplication::applicationFilePath(),
                   [] { QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath())); });
             },
         .info = info_,
         .aboutIcon = makeAboutIcon_,
         .appIconsPage = makeAppIconsPage_});
    return settings;
  });

  MenuBarMenu& menu = menuBarItem_.menu();
  connect(&menu, &MenuBarMenu::openEditorRequested, this, &App::openEditor);
  connect(&menu, &MenuBarMenu::settingsRequested, this, [this] { openSettings(updates_.page()); });
  connect(&menu, &MenuBarMenu::quitRequested, this, &App::quit);
}

// The policy comes first, so the editor opens under it. If the platform refuses to hide the
// task-bar presence, the stored choice has already been cleared by then.
void App::launch() {
  presence_.applyLaunchPolicy();
  openEditor();
}

void App::quit() { QCoreApplication::quit(); }

void App::openEditor() { scenes_.open("editor"); }

// The page is set before the window opens, so a settings window made by this call finds it in
// updates_ from the start.
void App::openSettings(SettingsPage page) {
  updates_.setPage(page);
  scenes_.open("settings");
}

}  // namespace kd
