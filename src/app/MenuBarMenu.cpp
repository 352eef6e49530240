/*
 * Fills the menu from the model and the presence, once on construction and again before each
 * opening. The app and profile items change the model's selection first and then emit
 * openEditorRequested, so a listener finds the new selection in place. Opening, settings and
 * quitting are only signalled; the work is left to whoever connects.
 */
#include "app/MenuBarMenu.h"

#include "app/UsageLabel.h"
#include "artwork/controls/LabelText.h"

namespace kd {

MenuBarMenu::MenuBarMenu(ShellModel& model, AppPresence& presence, QWidget* parent)
    : QMenu(parent), model_(model), presence_(presence) {
  connect(this, &QMenu::aboutToShow, this, &MenuBarMenu::rebuild);
  rebuild();
}

void MenuBarMenu::rebuild() {
  // Submenus are children of their own, which clearing the actions leaves behind.
  qDeleteAll(findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
  clear();
  addAction("Kaleidrop")->setEnabled(false);
  addAction("Open Kaleidrop", this, &MenuBarMenu::openEditorRequested);

  const std::vector<LocalApp> apps = model_.appliedLocalApps();
  if (!apps.empty()) {
    QMenu* edit = addMenu(QString("Edit Configured Icon (%1)").arg(apps.size()));
    for (const LocalApp& app : apps) {
      // The lambda keeps its own copy of the app, because the vector it comes from is gone once
      // this call returns.
      edit->addAction(labelText(app.name()), this, [this, app] {
        model_.selectLocal(app);
        emit openEditorRequested();
      });
    }
  }

  const std::vector<LiveProfile> profiles = model_.profiles();
  if (!profiles.empty()) {
    addSection("Account Usage");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const LiveProfile& profile : profiles) {
      const std::string title = profile.name + "   " + usageLabel(profile, model_, now);
      addAction(labelText(title), this, [this, profile] {
        model_.selectProfile(profile);
        emit openEditorRequested();
      });
    }
    addAction("Refresh Usage", this, [this] { model_.refresh(); });
  }

  addSeparator();
  QAction* hide = addAction("Hide Kaleidrop from the Dock");
  hide->setCheckable(true);
  hide->setChecked(presence_.dockHidden());
  // Qt has flipped the check mark before triggered arrives, and the presence may refuse the
  // change, so the mark is set again from what it kept.
  connect(hide, &QAction::triggered, this, [this, hide] {
    presence_.setDockHidden(!presence_.dockHidden());
    hide->setChecked(presence_.dockHidden());
  });
  addAction("Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma), this, &MenuBarMenu::settingsRequested);
  addSeparator();
  addAction("Quit Kaleidrop", this, &MenuBarMenu::quitRequested);
}

}  // namespace kd
