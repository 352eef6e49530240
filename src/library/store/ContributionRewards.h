// The library room's part of the store: what the rewards learn of the user's
// contributions to the icon library.
#pragma once

namespace kd {

struct ModelServices;

// Passes the ids of every stored submission receipt to the rewards, announcing
// nothing.
void seedLibraryContributionRewards(const ModelServices& services);

}  // namespace kd
