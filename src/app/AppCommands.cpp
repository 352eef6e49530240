/*
 * Builds the two menus once, in the constructor, and turns each choice into a signal for the owner
 * to act on. The update check is the exception: it goes straight to the AppUpdates object, which
 * must therefore be there while the menu is used.
 */
#include "app/AppCommands.h"

namespace kd {

AppCommands::AppCommands(const std::string& bundleIdentifier, AppUpdates& updates, QWidget* parent) : QMenuBar(parent) {
  QMenu* application = addMenu("Kaleidrop");
  application->addAction("About Kaleidrop", this, &AppCommands::aboutRequested);
  application->addSeparator();
  application->addAction("Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma), this, &AppCommands::settingsRequested);
  // Without an updater the item is left out, not greyed. The signal reports changes only, so the
  // present state is set first.
  if (updates.updater() != nullptr) {
    application->addSeparator();
    QAction* check = application->addAction("Check for Updates…", &updates, &AppUpdates::checkNow);
    check->setEnabled(updates.canCheck());
    connect(&updates, &AppUpdates::canCheckChanged, check, &QAction::setEnabled);
  }
  application->addSeparator();
  application->addAction("Quit Kaleidrop", QKeySequence::Quit, this, &AppCommands::quitRequested);

  QMenu* file = addMenu("File");
  if (bundleIdentifier == kIconPreviewIdentifier) {
    file->addAction("Preview Icon Unlock…", this, &AppCommands::previewUnlockRequested);
    file->addSeparator();
  }
  file->addAction("Vitrinelle…", this, &AppCommands::galleryRequested);
  file->addAction("Share Icon Card…", this, &AppCommands::shareCardRequested);
}

}  // namespace kd
