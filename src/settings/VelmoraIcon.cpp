#include "settings/VelmoraIcon.h"

namespace kd {

// The app-icon styles and their Dock tile arrive with the settings; until then the
// program keeps the icon it was started with.
void VelmoraIcon::refreshDockAnimation() {}

}  // namespace kd
