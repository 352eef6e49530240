// A part of a painted picture that assistive technology meets as one named element: a
// group (the mock Dock on the preview stage, say) or another role (the sample badge over a
// preview, read as text). It paints nothing and lets the pointer through to the picture
// under it.
#pragma once

#include <QAccessible>
#include <QWidget>

namespace kd {

class AccessibleGroup : public QWidget {
  Q_OBJECT
 public:
  AccessibleGroup(const QString& name, QWidget* parent, QAccessible::Role role = QAccessible::Grouping);

  QAccessible::Role role() const { return role_; }

 private:
  QAccessible::Role role_;
};

}  // namespace kd
