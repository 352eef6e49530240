// The Safari presenter: the compass live icon over Safari's tile, with its activity
// reader, renderer and native-tile route. It starts with no compass, no panels and no
// timer.
#pragma once

#include "live/browsers/SafariCompass.h"
#include "records/LocalApp.h"
#include "platform/SystemPlaces.h"

#include <QUrl>

#include <optional>

namespace kd {

class SafariTiles {
 public:
  SafariTiles() = default;
  virtual ~SafariTiles() = default;
  SafariTiles(const SafariTiles&) = delete;
  SafariTiles& operator=(const SafariTiles&) = delete;

  // The file URL of "/Applications/Safari.app" under the system's root.
  static QUrl url(const platform::SystemPlaces& places);

  // The app whose live finish the Safari frames receive; set before configure().
  const std::optional<LocalApp>& finishApp() const { return finishApp_; }
  virtual void setFinishApp(const std::optional<LocalApp>& app) { finishApp_ = app; }

  // A compass shows and tracks the Safari live icon; none tears down its panels,
  // native route and timer. An unchanged compass does nothing.
  virtual void configure(const std::optional<SafariCompass>& compass);

 private:
  std::optional<LocalApp> finishApp_;
};

}  // namespace kd
