#include "live/messages/DockMessagesTiles.h"

namespace kd {

// The panels and the activity reading arrive with the Messages live icon; until then
// nothing is shown.
void DockMessagesTiles::configure(const std::optional<MessagesOptions>&) {}

}  // namespace kd
