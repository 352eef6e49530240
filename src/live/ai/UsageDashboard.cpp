#include "live/ai/UsageDashboard.h"

namespace kd {

// The sign-in window and the page reader arrive with the AI live icons; until then a
// connection never completes.
void UsageDashboard::connect(const std::string&, const QUrl&, std::function<void(const Reading&)>) {}

}  // namespace kd
