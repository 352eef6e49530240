/*
 * Builds the whole page once, in the constructor, and leaves later changes to signal connections
 * with AppUpdates. The update controls exist only when there is an updater. The changelog is
 * copied into labels in the order given, so the history need not outlive the constructor.
 */
#include "settings/views/UpdatesPage.h"

#include "settings/views/SettingsForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kd {

UpdatesPage::UpdatesPage(AppUpdates& updates, const std::vector<ReleaseEntry>& history, QWidget* parent)
    : QWidget(parent) {
  QVBoxLayout* form = addScrollingForm(this);

  QVBoxLayout* software = addSection(form, "Software updates");
  if (updates.updater() != nullptr) {
    auto* automatic = new QCheckBox("Automatically check for updates");
    // Set before connecting, so that showing the stored value does not write it back.
    automatic->setChecked(updates.automaticallyChecks());
    connect(automatic, &QCheckBox::toggled, &updates, &AppUpdates::setAutomaticallyChecks);
    // The box and the setting follow each other without looping, since setChecked emits no toggled
    // signal when the state is already right.
    connect(&updates, &AppUpdates::settingsChanged, automatic,
            [automatic, &updates] { automatic->setChecked(updates.automaticallyChecks()); });
    software->addWidget(automatic);

    auto* check = new QPushButton("Check for Updates…");
    check->setEnabled(updates.canCheck());
    connect(check, &QPushButton::clicked, &updates, &AppUpdates::checkNow);
    // The signal carries the new state, which goes straight to setEnabled; the line above covers
    // only the state at creation.
    connect(&updates, &AppUpdates::canCheckChanged, check, &QPushButton::setEnabled);
    software->addWidget(check, 0, Qt::AlignLeft);
  } else {
    software->addWidget(calloutText("Development builds are updated manually."));
  }

  QVBoxLayout* changelog = addSection(form, "Changelog");
  changelog->setSpacing(6);
  for (const ReleaseEntry& entry : history) {
    auto* row = new QWidget;
    row->setObjectName("release");
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 3, 0, 3);
    stack->setSpacing(4);
    auto* title = new QLabel("Kaleidrop " + QString::fromStdString(entry.version));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    stack->addWidget(title);
    auto* notes = new QLabel(QString::fromStdString(entry.notes));
    notes->setWordWrap(true);
    // Without this, QLabel guesses the format, and notes that look like markup would be rendered
    // instead of shown as written.
    notes->setTextFormat(Qt::PlainText);
    stack->addWidget(notes);
    changelog->addWidget(row);
  }
}

}  // namespace kd
