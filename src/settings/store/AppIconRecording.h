// The settings room's part of the store: what the program's own app-icon rewards
// learn from the saved configuration.
#pragma once

#include <vector>

namespace kd {

struct SavedLook;
class StoreCore;

// Passes the facts of the configured apps, live profiles and saved looks to the
// rewards; `announce` lets them tell the user of a new reward.
void recordAppIconProgress(const StoreCore& core, const std::vector<SavedLook>& savedLooks, bool announce);

}  // namespace kd
