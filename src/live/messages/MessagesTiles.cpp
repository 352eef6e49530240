#include "live/messages/MessagesTiles.h"

namespace kd {

// The panels and the activity reading arrive with the Messages live icon; until then
// nothing is shown.
void MessagesTiles::configure(const std::optional<MessagesOptions>&) {}

}  // namespace kd
