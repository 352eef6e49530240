/*
 * Condenses the configured apps, live profiles and saved looks into one AppIconFacts and hands it
 * to the rewards service. Each call starts from empty facts and goes through the whole
 * configuration again. The flags gather with ||, so one matching item sets a flag and a later one
 * cannot clear it, while effects and app paths are appended as found, duplicates included.
 */
#include "settings/store/AppIconRecording.h"

#include "looks/SavedLook.h"
#include "model/core/StoreCore.h"
#include "platform/ResolvedPath.h"
#include "settings/AppIconRewards.h"

namespace kd {
namespace {

// A shader that is set but has strength 0 counts as no effect.
bool usesEffect(const std::optional<IconShader>& shader) { return shader && shader->strength > 0; }

bool imports(const Style& style) { return style.source() == ArtworkSource::custom && style.customIcon; }

bool decorates(const std::optional<DressUp>& dressUp) { return dressUp && dressUp->active(); }

bool showsBadge(const std::optional<BadgeOptions>& options) { return options && options->effect != BadgeEffect::off; }

}  // namespace

void recordAppIconProgress(const StoreCore& core, const std::vector<SavedLook>& savedLooks, bool announce) {
  const std::vector<LocalApp>& localApps = core.localApps();
  const std::vector<LiveProfile>& profiles = core.profiles();
  AppIconFacts facts;
  // Points into localApps and profiles, so that both kinds share one loop over their styles.
  std::vector<const Style*> styles;
  styles.reserve(localApps.size() + profiles.size());
  for (const LocalApp& app : localApps) styles.push_back(&app.style);
  for (const LiveProfile& live : profiles) styles.push_back(&live.style);
  for (const Style* style : styles) {
    if (usesEffect(style->iconShader)) facts.effects.emplace_back(rawValue(style->iconShader->effect));
    facts.imported = facts.imported || imports(*style);
    facts.decorated = facts.decorated || decorates(style->dressUp);
  }
  for (const SavedLook& look : savedLooks) {
    if (usesEffect(look.shader)) facts.effects.emplace_back(rawValue(look.shader->effect));
    facts.lookIDs.push_back(look.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    // One look must have both: an effect in one look and a decoration in another leave this false.
    facts.craftedLook = facts.craftedLook || (usesEffect(look.shader) && decorates(look.dressUp));
  }
  for (const LocalApp& app : localApps) {
    // A live icon adds no path here; it counts towards facts.live below.
    if (!app.isLiveIcon()) {
      facts.customApps.push_back(platform::resolvedPath(app.url.toLocalFile()).toStdString());
    }
    facts.badge = facts.badge || showsBadge(app.badgeOptions);
    facts.music = facts.music || app.livePlayer().has_value();
  }
  for (const LiveProfile& live : profiles) facts.badge = facts.badge || showsBadge(live.badgeOptions);
  facts.live = !profiles.empty() || std::ranges::any_of(localApps, &LocalApp::isLiveIcon);
  facts.savedLook = !savedLooks.empty();
  core.services().rewards.record(facts, announce);
}

}  // namespace kd
