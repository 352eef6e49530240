/*
 * Builds a row of checkable buttons in one exclusive group, which holds the current choice. A
 * segment's id in the group is its index in the labels given, and the setters, lookups and
 * callback all rely on that.
 */
#include "artwork/controls/SegmentedPicker.h"

#include "artwork/controls/LabelText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace kd {

SegmentedPicker::SegmentedPicker(const std::vector<QString>& labels, const QString& accessibleName,
                                 std::function<void(int)> chosen, QWidget* parent, Look look)
    : QWidget(parent), group_(new QButtonGroup(this)) {
  setAccessibleName(accessibleName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    QAbstractButton* segment = nullptr;
    if (look == Look::pushButtons) {
      auto* button = new QPushButton(this);
      // A segment is never the button Return presses.
      button->setAutoDefault(false);
      segment = button;
    } else {
      segment = new QToolButton(this);
    }
    segment->setText(labelText(labels[i]));
    // The accessible name keeps the label as given, whatever labelText makes of the visible text;
    // labels() and segment() read it back from here.
    segment->setAccessibleName(labels[i]);
    segment->setCheckable(true);
    if (look == Look::sharedWidth) segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group_->addButton(segment, static_cast<int>(i));
    layout->addWidget(segment);
  }
  group_->setExclusive(true);
  // idClicked follows clicks, not setChecked, so setCurrent never runs `chosen`. A click on the
  // segment already checked does run it again.
  connect(group_, &QButtonGroup::idClicked, this, [chosen = std::move(chosen)](int id) { chosen(id); });
}

void SegmentedPicker::setSegmentNames(const std::vector<QString>& names) {
  // Surplus names are ignored, and segments beyond the end of a short list keep the names they
  // had.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (QAbstractButton* segment = group_->button(static_cast<int>(i))) segment->setObjectName(names[i]);
}

void SegmentedPicker::setSegmentDescription(const QString& description) {
  for (QAbstractButton* segment : group_->buttons()) segment->setAccessibleDescription(description);
}

void SegmentedPicker::setCurrent(int index) {
  // An index without a segment leaves the choice as it was.
  if (QAbstractButton* segment = group_->button(index)) segment->setChecked(true);
}

// Gives -1 while nothing is checked, as after construction until setCurrent or a click.
int SegmentedPicker::current() const { return group_->checkedId(); }

std::vector<QString> SegmentedPicker::labels() const {
  std::vector<QString> labels;
  for (QAbstractButton* segment : group_->buttons()) labels.push_back(segment->accessibleName());
  return labels;
}

// With duplicate labels the first segment wins; an unknown label gives null.
QAbstractButton* SegmentedPicker::segment(const QString& label) const {
  for (QAbstractButton* segment : group_->buttons())
    if (segment->accessibleName() == label) return segment;
  return nullptr;
}

QAbstractButton* SegmentedPicker::segment(int index) const { return group_->button(index); }

}  // namespace kd
