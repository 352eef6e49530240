/*
 * Keeps one Chrome live icon in step with the applied apps and edits the Chrome and Safari
 * settings in the app records. The setters change records through the core and do not touch the
 * running icon; syncChromeLiveIcon reads the applied apps afterwards and starts, reconfigures,
 * replaces or stops the controller. Listeners hear chromeLiveChanged when the controller object
 * changes, not when it is merely reconfigured.
 */
#include "live/browsers/store/BrowsersStore.h"

#include "finish/LocalAppArtwork.h"
#include "live/browsers/tiles/ChromeLiveIcon.h"
#include "live/browsers/tiles/SafariTiles.h"
#include "model/core/ModelPresenters.h"
#include "model/core/StoreCore.h"
#include "platform/KnownApplications.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

#include <algorithm>

namespace kd {

BrowsersStore::BrowsersStore(StoreCore& core, SafariTiles& safariTiles) : core_(core), safariTiles_(safariTiles) {}

BrowsersStore::~BrowsersStore() = default;

void BrowsersStore::syncChromeLiveIcon(bool requestAccess) {
  const std::optional<LocalApp> chosen = chromeLiveIconApp(core_.appliedLocalApps());
  if (!chosen) {
    if (!chromeLive_) return;
    chromeLive_->stop();
    chromeLive_.reset();
    emit chromeLiveChanged();
    return;
  }
  // Without edits the artwork stays a null image, which tells the controller that there is none.
  const QImage artwork =
      chosen->hasEdits() ? LocalAppArtwork(*chosen, core_.services().renderers).composedIcon() : QImage();
  const std::optional<LocalApp> finishApp = chosen->hasLiveFinish() ? std::optional(*chosen) : std::nullopt;
  // The controller reports a standardised URL, so the chosen path is standardised too; otherwise
  // two spellings of one path would rebuild the icon on each sync.
  if (chromeLive_ && chromeLive_->chromeURL() == QUrl::fromLocalFile(standardPath(chosen->url))) {
    chromeLive_->configure(chosen->chromeSpin, artwork, finishApp);
    if (requestAccess) chromeLive_->requestPermissions();
    return;
  }
  // A controller follows one application for life, so another path needs a new one. The old one is
  // stopped first because the assignment destroys it only after its successor has been made.
  if (chromeLive_) chromeLive_->stop();
  chromeLive_ = core_.services().presenters.makeChromeLiveIcon(chosen->url, requestAccess, chosen->chromeSpin, artwork,
                                                               finishApp);
  emit chromeLiveChanged();
}

void BrowsersStore::addChromeLiveIcon() {
  const auto url = ChromeLiveIcon::installedURL(core_.system().installedApps, core_.system().places);
  if (!url) {
    core_.setNote("Install Google Chrome to add its Live Icon.");
    return;
  }
  // A spin setting of false counts as already having the live icon; an unset one does not. A newly
  // set up Chrome starts still.
  core_.addLiveIcon(
      *url, "Google Chrome", [](const LocalApp& app) { return app.chromeSpin.has_value(); },
      [this](const LocalApp& app) { setChromeSpin(false, app); });
}

void BrowsersStore::setChromeSpin(bool spin, const LocalApp& app) {
  if (!platform::sameApplication(app.bundleID, ChromeLiveIcon::bundleID)) return;
  const auto index = core_.localIndex(app.id);
  if (!index) return;
  core_.changeLocalApps([&](std::vector<LocalApp>& apps) {
    // Only one Chrome spins.
    if (spin) {
      // Unset entries stay unset, since that differs from false. Turning on the second of true,
      // false, unset gives false, true, unset.
      for (LocalApp& each : apps) {
        if (each.chromeSpin == true) each.chromeSpin = false;
      }
    }
    // Must follow the loop, which would otherwise clear the app's own new value.
    apps[*index].chromeSpin = spin;
  });
}

void BrowsersStore::addSafari() {
  core_.addLiveIcon(
      SafariTiles::url(core_.system().places), "Safari",
      [](const LocalApp& app) { return app.safariCompass.has_value(); },
      [this](const LocalApp& app) { setSafari(SafariCompass::preset(SafariCompass::Preset::original), app.id); });
}

// Matches both id and bundle identifier, so the id of another app changes nothing. An empty
// compass is stored as it is and switches the live icon off.
void BrowsersStore::setSafari(const std::optional<SafariCompass>& compass, const QUuid& id) {
  const std::vector<LocalApp>& apps = core_.localApps();
  const auto found = std::ranges::find_if(
      apps, [&](const LocalApp& app) { return app.id == id && app.bundleID == "com.apple.Safari"; });
  if (found == apps.end()) return;
  const auto index = static_cast<std::size_t>(found - apps.begin());
  core_.changeLocalApps([&](std::vector<LocalApp>& changed) { changed[index].safariCompass = compass; });
}

}  // namespace kd
