// The switch "Hide Kaleidrop from the Dock", bound to the presence: it shows the
// presence's state, also when another rule changed it, and hands each click on.
#pragma once

#include "settings/views/PresenceSettings.h"

#include <QCheckBox>

namespace kd {

class DockVisibilityToggle : public QCheckBox {
  Q_OBJECT
 public:
  explicit DockVisibilityToggle(PresenceSettings& presence, QWidget* parent = nullptr);
};

}  // namespace kd
