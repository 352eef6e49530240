/*
 * Shows a row of buttons for the selected app or profile and carries out their clicks. Each change
 * of the model runs refresh, which asks actionButtons for the wanted list and either retitles the
 * buttons or builds the row again. shown_ and buttons_ go together: the button at an index belongs
 * to the action at the same index. A click passes on only its action, and run reads the selection
 * from the model again, so it acts on what is selected at that moment.
 */
#include "editor/views/ActionBar.h"

#include "artwork/controls/ElidedText.h"
#include "artwork/controls/LabelText.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kd {

ActionBar::ActionBar(InspectorModel& model, ItemActions& actions, std::function<void()> restored, QWidget* parent)
    : QWidget(parent), model_(model), actions_(actions), restored_(std::move(restored)), row_(new QHBoxLayout(this)) {
  row_->setContentsMargins(0, 0, 0, 0);
  connect(&model_, &InspectorModel::changed, this, &ActionBar::refresh);
  // The signal reports later changes only, so the first row is filled here.
  refresh();
}

void ActionBar::refresh() {
  const std::optional<LocalApp> app = model_.localApp();
  const std::optional<LiveProfile> profile = model_.profile();
  const ActionSelection selection{app, profile.has_value(), app && actions_.isMessagesApplication(*app)};
  const std::vector<ActionButton> wanted = actionButtons(selection);
  const std::string name = app ? app->name() : profile ? profile->name : std::string();
  // The same actions can belong to another item, so the titles are set again while the widgets
  // stay.
  if (wanted == shown_) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      buttons_[i]->setText(labelText(actionTitle(wanted[i], name)));
    }
    return;
  }
  shown_ = wanted;
  // Deleting a button also takes it out of the layout. The loop below then removes what is left,
  // the stretch, which would otherwise pile up with each rebuild.
  for (QPushButton* button : buttons_) delete button;
  buttons_.clear();
  while (QLayoutItem* item = row_->takeAt(0)) delete item;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const QString title = labelText(actionTitle(wanted[i], name));
    // Only a title that holds the item's name may narrow; the others keep their words.
    auto* button = namesItem(wanted[i]) ? new ElidedButton(title, this) : new QPushButton(title, this);
    button->setFlat(true);
    const ActionButton action = wanted[i];
    connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
    buttons_.push_back(button);
    row_->addWidget(button);
    // The stretch after the first button keeps it at one end and pushes the others to the far end.
    if (i == 0) row_->addStretch();
  }
}

QStringList ActionBar::titles() const {
  QStringList out;
  for (const QPushButton* button : buttons_) out << button->text();
  return out;
}

// Compares the full text as shown, so a title holding the item's name stops matching once the name
// changes. Gives null when nothing matches.
QPushButton* ActionBar::button(const QString& title) const {
  for (QPushButton* button : buttons_) {
    if (button->text() == title) return button;
  }
  return nullptr;
}

void ActionBar::run(ActionButton action) {
  const std::optional<LocalApp> app = model_.localApp();
  const std::optional<LiveProfile> profile = model_.profile();
  // These actions need no local app and return at once. The two for a profile do nothing if none
  // is selected any more.
  switch (action) {
    case ActionButton::restoreOriginal:
      actions_.startFreshFromOriginal();
      if (restored_) restored_();
      return;
    case ActionButton::removeLiveIcon:
      if (profile) emit removeLiveRequested(*profile);
      return;
    case ActionButton::openProfile:
      if (profile) actions_.openAccount(*profile);
      return;
    case ActionButton::resetArtwork:
      model_.setStyle(Style());
      return;
    default:
      break;
  }
  // Everything below dereferences the app.
  if (!app) return;
  switch (action) {
    case ActionButton::turnOffMail:
      actions_.setMail(std::nullopt, app->id);
      break;
    case ActionButton::turnOffMessages:
      actions_.setMessages(std::nullopt, app->id);
      break;
    case ActionButton::turnOffCompass:
      actions_.setSafari(std::nullopt, app->id);
      break;
    case ActionButton::pauseLiveFace:
      actions_.setFinder(std::nullopt, app->id);
      break;
    case ActionButton::turnOnMessages:
      // Turning on brings back the options kept while paused, or default ones if none were kept;
      // the live face below works the same way.
      actions_.setMessages(app->pausedMessages.value_or(MessagesOptions{}), app->id);
      break;
    case ActionButton::turnOnLiveFace:
      actions_.setFinder(app->pausedFinderFace.value_or(FinderFace{}), app->id);
      break;
    case ActionButton::removeIcon:
      actions_.removeLocal(*app);
      break;
    case ActionButton::exportPng:
      actions_.exportLocal(*app);
      break;
    case ActionButton::openApp:
      actions_.openLocal(*app);
      break;
    default:
      break;
  }
}

}  // namespace kd
