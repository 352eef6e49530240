// The activity-tile engine: the Mail live icon and the badge effects of every
// configured app and AI live icon, from one poll loop. It starts with no tiles and
// no polling; configure() makes its tiles match the targets.
#pragma once

#include "live/badges/BadgeOptions.h"
#include "live/mail/MailOptions.h"
#include "records/LocalApp.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace kd {

class MailActivityTiles {
 public:
  // One application whose Dock tile the engine decorates.
  struct Target {
    QUrl url;
    // Present only while the app shows the Mail live icon on its own artwork.
    std::optional<MailOptions> mail;
    // Effect off when the app has none.
    BadgeOptions badge;
    // The app whose live finish every frame passes through.
    std::optional<LocalApp> finishApp;

    bool operator==(const Target&) const = default;
  };

  MailActivityTiles() = default;
  virtual ~MailActivityTiles() = default;
  MailActivityTiles(const MailActivityTiles&) = delete;
  MailActivityTiles& operator=(const MailActivityTiles&) = delete;

  virtual void configure(const std::vector<Target>& targets);
};

}  // namespace kd
