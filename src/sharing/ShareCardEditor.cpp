#include "sharing/ShareCardEditor.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kd::sharing {

namespace {

bool contains(const std::vector<QUuid>& ids, const QUuid& id) { return std::ranges::find(ids, id) != ids.end(); }

}  // namespace

ShareCardEditor::ShareCardEditor(CollectionSource source, SnapshotRenderers renderers, UnitDraw draw, QObject* parent)
    : QObject(parent), source_(std::move(source)), renderers_(std::move(renderers)), draw_(std::move(draw)) {
  if (!draw_) draw_ = [] { return QRandomGenerator::global()->generateDouble(); };
}

void ShareCardEditor::appear() {
  ids_ = source_.ids();
  selected_ = ids_;
  snapshot();
}

void ShareCardEditor::followSource() {
  std::vector<QUuid> ids = source_.ids();
  if (ids == ids_) return;
  std::erase_if(selected_, [&ids](const QUuid& id) { return !contains(ids, id); });
  for (const QUuid& id : ids) {
    if (!contains(ids_, id) && !contains(selected_, id)) selected_.push_back(id);
  }
  ids_ = std::move(ids);
  snapshot();
}

void ShareCardEditor::snapshot() {
  icons_.clear();
  const std::vector<CollectionSubject> subjects = source_.subjects();
  hasProfiles_ = std::ranges::any_of(subjects, [](const CollectionSubject& each) { return each.profile.has_value(); });
  // The AI profiles' icons first, then the apps'.
  for (const bool profiles : {true, false}) {
    for (const CollectionSubject& subject : subjects) {
      if (subject.profile.has_value() != profiles || subject.base.isNull()) continue;
      SnapshotSubject shown{.app = subject.app, .profile = subject.profile, .base = subject.base, .dark = true};
      if (profiles) {
        shown.used = examples_ ? std::optional(1 + 98 * draw_()) : subject.reading;
        shown.countdown = subject.countdown;
      }
      icons_.push_back({subject.id, SharedIconCreation(renderers_, shown)});
    }
  }
  compose();
}

void ShareCardEditor::compose() {
  std::vector<SharedIconCreation> members;
  for (const CollectionEntry& entry : icons_) {
    if (isSelected(entry.id)) members.push_back(entry.creation);
  }
  if (members.empty()) {
    card_.reset();
  } else {
    card_.emplace(std::move(members));
  }
  emit changed();
}

void ShareCardEditor::setExamples(bool on) {
  if (on == examples_) return;
  examples_ = on;
  snapshot();
}

void ShareCardEditor::toggle(const QUuid& id, bool on) {
  if (on && !isSelected(id)) selected_.push_back(id);
  if (!on) std::erase(selected_, id);
  compose();
}

bool ShareCardEditor::isSelected(const QUuid& id) const { return contains(selected_, id); }

QString ShareCardEditor::iconsTitle() const { return QString("Icons (%1)").arg(selected_.size()); }

QString ShareCardEditor::hint() const {
  if (card_) return {};
  return icons_.empty() ? "Add an icon to create a share card." : "Choose an icon to include.";
}

}  // namespace kd::sharing
