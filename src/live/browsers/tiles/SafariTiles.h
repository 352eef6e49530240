// The Safari presenter as the store knows it: the compass live icon over Safari's
// tile, with the app whose live finish its frames receive.
#pragma once

#include "live/browsers/records/SafariCompass.h"
#include "platform/SystemPlaces.h"
#include "records/LocalApp.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace kd {

class SafariActivity;

class SafariTiles {
 public:
  virtual ~SafariTiles() = default;

  // The file URL of "/Applications/Safari.app" under the system's root.
  static QUrl url(const platform::SystemPlaces& places);

  // The app whose live finish the Safari frames receive; set before configure().
  virtual void setFinishApp(const std::optional<LocalApp>& app) = 0;
  // A compass shows and tracks the Safari live icon; none tears down its panels,
  // native route and timer. An unchanged compass does nothing.
  virtual void configure(const std::optional<SafariCompass>& compass) = 0;
  // Safari's page and download state, which the editor shows too; none where the
  // presenter reads nothing.
  virtual SafariActivity* activity() { return nullptr; }
};

// Hands the presenter the first applied app with a compass and a live finish for the
// finish, and the compass of the first applied Safari that has one.
void showAppliedApps(SafariTiles& tiles, const std::vector<LocalApp>& applied);

}  // namespace kd
