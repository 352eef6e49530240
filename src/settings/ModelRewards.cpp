// The Model's operation that feeds the app-icon rewards from the saved
// configuration.
#include "model/Model.h"
#include "settings/AppIconRewards.h"

#include <QDir>
#include <QFileInfo>

namespace kd {
namespace {

// A shader at strength 0 counts as none. Callers dereference the optional only after this returned
// true.
bool usesEffect(const std::optional<IconShader>& shader) { return shader && shader->strength > 0; }

// Choosing the custom source is not enough; an icon must be set too.
bool imports(const Style& style) { return style.source() == ArtworkSource::custom && style.customIcon; }

bool decorates(const std::optional<DressUp>& dressUp) { return dressUp && dressUp->active(); }

bool showsBadge(const std::optional<BadgeOptions>& options) { return options && options->effect != BadgeEffect::off; }

}  // namespace

// Collects the facts afresh from the present configuration and hands them over in one record;
// keeping what was seen earlier is left to the rewards.
void Model::recordAppIconProgress(bool announce) {
  AppIconFacts facts;
  // Pointers into localApps_ and profiles_, valid because neither list changes in this function.
  std::vector<const Style*> styles;
  for (const LocalApp& app : localApps_) styles.push_back(&app.style);
  for (const LiveProfile& live : profiles_) styles.push_back(&live.style);
  for (const Style* style : styles) {
    if (usesEffect(style->iconShader)) facts.effects.emplace_back(rawValue(style->iconShader->effect));
    facts.imported = facts.imported || imports(*style);
    facts.decorated = facts.decorated || decorates(style->dressUp);
  }
  for (const SavedLook& look : savedLooks_) {
    if (usesEffect(look.shader)) facts.effects.emplace_back(rawValue(look.shader->effect));
    facts.lookIDs.push_back(look.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    // Shader and decoration must be on the same look; one look with each does not count.
    facts.craftedLook = facts.craftedLook || (usesEffect(look.shader) && decorates(look.dressUp));
  }
  for (const LocalApp& app : localApps_) {
    if (!app.isLiveIcon()) {
      const QString path = app.url.toLocalFile();
      // canonicalFilePath is empty for a file that does not exist; the cleaned path then stands
      // in. For an existing file, a symbolic link and its target give one path and count as one
      // app.
      const QString resolved = QFileInfo(path).canonicalFilePath();
      facts.customApps.push_back((resolved.isEmpty() ? QDir::cleanPath(path) : resolved).toStdString());
    }
    facts.badge = facts.badge || showsBadge(app.badgeOptions);
    facts.music = facts.music || app.livePlayer().has_value();
  }
  for (const LiveProfile& live : profiles_) facts.badge = facts.badge || showsBadge(live.badgeOptions);
  // Either a live profile or a local app that is a live icon is enough.
  facts.live = !profiles_.empty() || std::ranges::any_of(localApps_, &LocalApp::isLiveIcon);
  facts.savedLook = !savedLooks_.empty();
  services_.rewards.record(facts, announce);
}

}  // namespace kd
