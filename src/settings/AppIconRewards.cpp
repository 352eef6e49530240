#include "settings/AppIconRewards.h"

namespace kd {

// The unlock rules and their stored progress arrive with the settings; until then
// nothing is unlocked.
void AppIconRewards::record(const AppIconFacts&, bool) {}

void AppIconRewards::recordContributions(const std::vector<std::string>&, bool) {}

}  // namespace kd
