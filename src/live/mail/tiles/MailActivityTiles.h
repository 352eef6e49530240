// The activity-tile engine as the store knows it: the Mail live icon and the badge
// effects of every configured app and AI live icon, from one poll loop; configure()
// makes its tiles match the targets.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "live/badges/BadgeOptions.h"
#include "live/mail/records/MailOptions.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"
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

  virtual ~MailActivityTiles() = default;

  virtual void configure(const std::vector<Target>& targets) = 0;
  // Plays a badge event on the tile of the application at `url` (symbolic links resolved),
  // as the badge inspector's preview; nothing without such a tile, and it shows only while
  // that tile has a badge count.
  virtual void preview(const QUrl& url) = 0;
};

// Hands the engine a target for every applied app, then one for the application of
// every profile not switched back to its original icon.
void showAppliedApps(MailActivityTiles& tiles, const std::vector<LocalApp>& applied,
                     const std::vector<LiveProfile>& profiles, const platform::InstalledApps& apps,
                     const platform::SystemPlaces& places);

}  // namespace kd
