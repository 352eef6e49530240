// A part of a painted picture that assistive technology meets as one named group (the
// mock Dock on the preview stage, say). It paints nothing and lets the pointer through
// to the picture under it.
#pragma once

#include <QWidget>

namespace kd {

class AccessibleGroup : public QWidget {
  Q_OBJECT
 public:
  AccessibleGroup(const QString& name, QWidget* parent);
};

}  // namespace kd
