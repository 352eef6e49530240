// The editor's two whole-item operations on a configured app: showing the application's
// own icon and back, and a fresh start from the defaults of the app's kind.
#include "live/ai/store/AiStore.h"
#include "live/finder/store/FinderStore.h"
#include "live/messages/tiles/MessagesTiles.h"
#include "live/music/store/MusicStore.h"
#include "model/Model.h"

#include <exception>

namespace kd {

void Model::toggleOriginalIcon() {
  const std::optional<std::size_t> index = selectedProfile() ? localIndex(*selectedProfile()) : std::nullopt;
  if (!index) {
    if (selectedProfile() && ai_->liveProfile(*selectedProfile()) && !ai_->toggleOriginalIcon(*selectedProfile())) {
      return;
    }
    syncLocalTiles();
    return;
  }
  core_.changeLocalApps([&](std::vector<LocalApp>& apps) {
    LocalApp& app = apps[*index];
    app.showsOriginal = app.showsOriginal == true ? std::nullopt : std::optional<bool>(true);
  });
}

void Model::startFreshFromOriginal() {
  const std::optional<std::size_t> index = selectedProfile() ? localIndex(*selectedProfile()) : std::nullopt;
  if (selectedProfile() && ai_->liveProfile(*selectedProfile())) {
    if (!ai_->startFresh(*selectedProfile())) return;
  } else if (index) {
    try {
      finder_->saveEditedCharacter();
    } catch (const std::exception& error) {
      core_.report(error);
      return;
    }
    const LocalApp kept = core_.editableLocalApps()[*index];
    // A waiting options edit is written first, then overwritten by the reset below.
    if (kept.playback) music_->release(kept.id);
    core_.cancelLocalSave(kept.id);
    setEditingAppearance(IconAppearance::light);
    const bool saved = core_.changeLocalApps([&](std::vector<LocalApp>& apps) {
      LocalApp& app = apps[*index];
      app.editingCharacterID.reset();
      app.style = Style();
      app.darkStyle.reset();
      app.separateDarkAppearance.reset();
      app.badgeOptions.reset();
      app.showsOriginal.reset();
      if (kept.finderFace) app.finderFace = FinderFace::original;
      if (kept.mailActivity) app.mailActivity = MailOptions{};
      if (kept.safariCompass) app.safariCompass = SafariCompass::preset(SafariCompass::Preset::original);
      if (kept.messages) app.messages = MessagesOptions{};
      if (kept.chromeSpin) app.chromeSpin = false;
      if (kept.playback) app.playback = PlayerOptions{.albumArtwork = false};
    });
    if (!saved) return;
  }
  // A typing or arrival preview the editor started would play on over the fresh options.
  if (const std::optional<LocalApp> app = localApp(); app && app->messages) messagesTiles_->stopPreview();
  setSample(false);
  syncLocalTiles();
}

}  // namespace kd
