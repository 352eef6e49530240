// The Model's operations for the Chrome and Safari live icons.
#include "live/browsers/ChromeLiveIcon.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"
#include "model/StandardPath.h"

namespace kd {

void Model::syncChromeLiveIcon(bool requestAccess) {
  const std::vector<LocalApp> applied = appliedLocalApps();
  const auto isChrome = [](const LocalApp& app) { return app.bundleID == ChromeLiveIcon::bundleID; };
  auto chosen =
      std::ranges::find_if(applied, [&](const LocalApp& app) { return isChrome(app) && app.chromeSpin == true; });
  if (chosen == applied.end()) {
    chosen = std::ranges::find_if(
        applied, [&](const LocalApp& app) { return isChrome(app) && app.chromeSpin == false && app.hasEdits(); });
  }
  if (chosen == applied.end()) {
    if (!chromeLive_) return;
    chromeLive_->stop();
    chromeLive_.reset();
    emit chromeLiveChanged();
    return;
  }
  // The app's composed artwork arrives with the artwork getters; until then Chrome
  // shows no custom artwork.
  const QImage artwork;
  const std::optional<LocalApp> finishApp = chosen->hasLiveFinish() ? std::optional(*chosen) : std::nullopt;
  if (chromeLive_ && chromeLive_->chromeURL() == QUrl::fromLocalFile(standardPath(chosen->url))) {
    chromeLive_->configure(chosen->chromeSpin, artwork, finishApp);
    if (requestAccess) chromeLive_->requestPermissions();
    return;
  }
  if (chromeLive_) chromeLive_->stop();
  chromeLive_ =
      services_.presenters.makeChromeLiveIcon(chosen->url, requestAccess, chosen->chromeSpin, artwork, finishApp);
  emit chromeLiveChanged();
}

}  // namespace kd
