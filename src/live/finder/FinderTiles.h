// The Finder presenter: the Finder live face over the Finder's tile, with its
// native-tile route. It starts with no process timer.
#pragma once

#include "records/LocalApp.h"
#include "platform/SystemPlaces.h"

#include <QUrl>

#include <optional>

namespace kd {

class FinderTiles {
 public:
  FinderTiles() = default;
  virtual ~FinderTiles() = default;
  FinderTiles(const FinderTiles&) = delete;
  FinderTiles& operator=(const FinderTiles&) = delete;

  // The directory URL of "/System/Library/CoreServices/Finder.app" under the root.
  static QUrl url(const platform::SystemPlaces& places);

  // The Finder's record shows its face over the Finder's tile; none tears it down.
  virtual void configure(const std::optional<LocalApp>& app);
};

}  // namespace kd
