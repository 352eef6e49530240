/*
 * Reads and writes the badge options of the selected item, trying the local apps before the live
 * profiles. A change is put in memory and announced first, then saved; a failed save rolls it
 * back, announces that too and skips the activity sync.
 */
#include "live/badges/store/BadgeStore.h"

#include "model/core/StoreCore.h"

#include <algorithm>

namespace kd {

namespace {

// Stores `value` in `slot`, writes with `save`; on failure puts the old value back, shows
// why and gives false.
template <class Save, class Changed>
bool storeAndSave(StoreCore& core, std::optional<BadgeOptions>& slot, const BadgeOptions& value, Save save,
                  Changed changed) {
  // This is a copy because slot refers to the stored value itself; that reference must stay valid
  // through changed() and save() for the rollback to work.
  const std::optional<BadgeOptions> kept = slot;
  slot = value;
  changed();
  try {
    save();
  } catch (const std::exception& error) {
    slot = kept;
    changed();
    core.report(error);
    return false;
  }
  return true;
}

}  // namespace

BadgeOptions BadgeStore::selectedBadgeOptions() const {
  if (const auto app = core_.localApp(); app && app->badgeOptions) return *app->badgeOptions;
  const auto& selected = core_.selectedProfile();
  if (selected) {
    for (const LiveProfile& profile : core_.profiles()) {
      if (profile.id == *selected && profile.badgeOptions) return *profile.badgeOptions;
      // Stops at the selected profile even if it has no options, which leaves the defaults.
      if (profile.id == *selected) break;
    }
  }
  return {};
}

void BadgeStore::setBadgeOptions(BadgeOptions options) {
  options.threshold = std::max<std::int64_t>(options.threshold, 1);
  const auto& selected = core_.selectedProfile();
  if (selected) {
    if (const auto index = core_.localIndex(*selected)) {
      if (!storeAndSave(
              core_, core_.editableLocalApps()[*index].badgeOptions, options, [&] { core_.saveLocalApps(); },
              [&] { emit core_.localAppsChanged(); })) {
        return;
      }
    } else {
      auto& profiles = core_.editableProfiles();
      const auto it =
          std::find_if(profiles.begin(), profiles.end(), [&](const LiveProfile& p) { return p.id == *selected; });
      // An id found in neither list stores nothing, but the sync below still runs.
      if (it != profiles.end() &&
          !storeAndSave(
              core_, it->badgeOptions, options, [&] { core_.saveProfiles(); }, [&] { emit core_.profilesChanged(); })) {
        return;
      }
    }
  }
  syncBadgeActivity_();
}

}  // namespace kd
