#include "artwork/controls/AccessibleGroup.h"

#include <QAccessibleWidget>

namespace kd {
namespace {

// Recognised by the class name Qt asks for, never by a type check on the object: the factory
// is asked about every object, and one of another library may carry no type information
// (the web engine's), which a check would fault on.
QAccessibleInterface* accessibleGroup(const QString& className, QObject* object) {
  if (className != QLatin1String(AccessibleGroup::staticMetaObject.className())) return nullptr;
  auto* element = static_cast<AccessibleGroup*>(object);
  return new QAccessibleWidget(element, element->role());
}

}  // namespace

AccessibleGroup::AccessibleGroup(const QString& name, QWidget* parent, QAccessible::Role role)
    : QWidget(parent), role_(role) {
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
