/*
 * Lays out the two looks buttons and rebuilds the whole menu from the model each time the looks,
 * the last batch or the edited appearance changes. Entries either hand a route to the callback or
 * write a style through the model. Each entry captures its own copy of the batch, look or style,
 * because the lists it was built from are gone once the rebuild returns.
 */
#include "looks/views/LooksMenu.h"

#include "artwork/controls/LabelText.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPushButton>

namespace kd {

LooksMenu::LooksMenu(LooksModel& model, std::function<void(const LookSheetRoute&)> open, QWidget* parent)
    : QWidget(parent), model_(model), open_(std::move(open)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  save_ = new QPushButton("Save Look…", this);
  connect(save_, &QPushButton::clicked, this, [this] { open_(LookSheetRoute{}); });
  row->addWidget(save_);
  // A push button leaves room for its menu's arrow beside the text; a tool button
  // draws it over the text.
  button_ = new QPushButton("Looks", this);
  button_->setIcon(QIcon::fromTheme("view-list-icons"));
  menu_ = new QMenu(button_);
  button_->setMenu(menu_);
  row->addWidget(button_);
  // The three signals have the same signature, so their addresses fit one braced list.
  for (auto signal :
       {&LooksModel::looksChanged, &LooksModel::lookBatchChanged, &LooksModel::editingAppearanceChanged}) {
    connect(&model_, signal, this, &LooksMenu::refresh);
  }
  refresh();
}

void LooksMenu::refresh() {
  menu_->clear();
  // This id is compared with profiles and apps alike, so the item being edited is never offered as
  // its own source. With no selection the comparison excludes nothing.
  const std::optional<QUuid> selection = model_.selectedProfile();
  std::vector<LiveProfile> profiles;
  for (const LiveProfile& profile : model_.profiles()) {
    if (profile.id != selection && profile.style != Style::initial(profile.product)) profiles.push_back(profile);
  }
  std::vector<LocalApp> apps;
  for (const LocalApp& app : model_.localApps()) {
    // Edits are judged on the edited appearance's style, so an app can come or go as light and
    // dark are switched.
    LocalApp resolved = app.resolved(model_.editingAppearance());
    if (app.id != selection && resolved.hasEdits()) apps.push_back(std::move(resolved));
  }
  const std::vector<SavedLook> looks = model_.savedLooks();
  // A last batch does not count here: with no looks and no sources the button hides, and the
  // return below leaves the menu empty.
  const bool offers = !looks.empty() || !profiles.empty() || !apps.empty();
  button_->setVisible(offers);
  if (!offers) return;
  if (const std::optional<LookBatch> last = model_.lastLookBatch()) {
    menu_->addAction(labelText("Last Apply · " + last->look.name), this,
                     [this, batch = *last] { open_(LookSheetRoute{batch}); });
    menu_->addSeparator();
  }
  for (const SavedLook& look : looks) {
    menu_->addAction(labelText(look.name), this, [this, look] { open_(LookSheetRoute{look}); });
  }
  if (profiles.empty() && apps.empty()) return;
  if (!looks.empty()) menu_->addSeparator();
  QMenu* copy = menu_->addMenu("Copy appearance from…");
  for (const LiveProfile& profile : profiles) {
    copy->addAction(labelText(profile.name), this, [this, style = profile.style] { model_.setStyle(style); });
  }
  for (const LocalApp& app : apps) {
    copy->addAction(labelText(app.name()), this, [this, style = app.style] { model_.setStyle(style); });
  }
}

}  // namespace kd
