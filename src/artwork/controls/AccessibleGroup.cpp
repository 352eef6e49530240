#include "artwork/controls/AccessibleGroup.h"

#include <QAccessibleWidget>

namespace kd {
namespace {

// The group has no meta-object of its own, so the factory recognises it by its type.
QAccessibleInterface* accessibleGroup(const QString&, QObject* object) {
  auto* group = dynamic_cast<AccessibleGroup*>(object);
  return group ? new QAccessibleWidget(group, QAccessible::Grouping) : nullptr;
}

}  // namespace

AccessibleGroup::AccessibleGroup(const QString& name, QWidget* parent) : QWidget(parent) {
  static const bool factory = [] {
    QAccessible::installFactory(accessibleGroup);
    return true;
  }();
  (void)factory;
  setAccessibleName(name);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace kd
