// The Model's operations for the Chrome and Safari live icons.
#include "finish/LocalAppArtwork.h"
#include "live/browsers/ChromeLiveIcon.h"
#include "live/browsers/SafariTiles.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"
#include "platform/System.h"
#include "records/StandardPath.h"

namespace kd {

// Brings the controller in line with the applied apps: none chosen removes it, the same
// application path reconfigures it, and another path replaces it. The change signal is sent only
// when a controller appears, goes or is replaced, not when it is reconfigured.
void Model::syncChromeLiveIcon(bool requestAccess) {
  const std::optional<LocalApp> chosen = chromeLiveIconApp(appliedLocalApps());
  if (!chosen) {
    if (!chromeLive_) return;
    chromeLive_->stop();
    chromeLive_.reset();
    emit chromeLiveChanged();
    return;
  }
  // A null image tells the controller that there is no custom artwork.
  const QImage artwork = chosen->hasEdits() ? LocalAppArtwork(*chosen).composedIcon() : QImage();
  const std::optional<LocalApp> finishApp = chosen->hasLiveFinish() ? std::optional(*chosen) : std::nullopt;
  // Both sides are in standard form, so two spellings of one path do not force a new controller.
  if (chromeLive_ && chromeLive_->chromeURL() == QUrl::fromLocalFile(standardPath(chosen->url))) {
    chromeLive_->configure(chosen->chromeSpin, artwork, finishApp);
    if (requestAccess) chromeLive_->requestPermissions();
    return;
  }
  // The old controller is stopped before its successor is built, so the two never run side by
  // side.
  if (chromeLive_) chromeLive_->stop();
  chromeLive_ =
      services_.presenters.makeChromeLiveIcon(chosen->url, requestAccess, chosen->chromeSpin, artwork, finishApp);
  emit chromeLiveChanged();
}

void Model::addChromeLiveIcon() {
  const auto url = ChromeLiveIcon::installedURL(services_.system.installedApps, services_.system.places);
  if (!url) {
    setNote("Install Google Chrome to add its Live Icon.");
    return;
  }
  try {
    addLocalApp(*url, false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  // This tests for an unset value, not for false: an app whose spin was already chosen keeps that
  // choice.
  if (const auto app = localApp(); app && !app->chromeSpin) setChromeSpin(false, *app);
}

void Model::setChromeSpin(bool spin, const LocalApp& app) {
  if (app.bundleID != ChromeLiveIcon::bundleID) return;
  const auto index = localIndex(app.id);
  if (!index) return;
  changeLocalApps([&](std::vector<LocalApp>& apps) {
    // Only one Chrome spins.
    if (spin) {
      // Entries that are unset stay unset; only true becomes false. The chosen app is written
      // after the loop, so clearing it here does no harm.
      for (LocalApp& each : apps) {
        if (each.chromeSpin == true) each.chromeSpin = false;
      }
    }
    apps[*index].chromeSpin = spin;
  });
}

void Model::addSafari() {
  try {
    addLocalApp(SafariTiles::url(services_.system.places), false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  const auto app = localApp();
  // A compass that is already set is kept; only an app without one gets the preset.
  if (!app || app->safariCompass) return;
  const std::size_t index = *localIndex(app->id);
  changeLocalApps([&](std::vector<LocalApp>& apps) {
    apps[index].safariCompass = SafariCompass::preset(SafariCompass::Preset::original);
  });
}

}  // namespace kd
