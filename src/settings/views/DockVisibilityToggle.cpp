#include "settings/views/DockVisibilityToggle.h"

#include <QSignalBlocker>

namespace kd {

DockVisibilityToggle::DockVisibilityToggle(PresenceSettings& presence, QWidget* parent)
    : QCheckBox("Hide Kaleidrop from the Dock", parent) {
  setChecked(presence.dockHidden());
  // The click sets the box before the presence decides; show what it decided.
  connect(this, &QCheckBox::clicked, this, [this, &presence](bool hidden) {
    presence.setDockHidden(hidden);
    const QSignalBlocker blocker(this);
    setChecked(presence.dockHidden());
  });
  connect(&presence, &PresenceSettings::dockHiddenChanged, this, [this](bool hidden) {
    const QSignalBlocker blocker(this);
    setChecked(hidden);
  });
}

}  // namespace kd
