// The Mail room's part of the store: the Mail live icon and the badge effects of
// every applied app and live profile.
#pragma once

#include "live/mail/records/MailOptions.h"

#include <QUuid>

#include <optional>

namespace kd {

class MailActivityTiles;
class StoreCore;

class MailStore {
 public:
  MailStore(StoreCore& core, MailActivityTiles& tiles) : core_(core), tiles_(tiles) {}

  // The Mail activity tiles the store drives.
  MailActivityTiles& tiles() const { return tiles_; }

  // Hands the badge and Mail activity targets to the activity tiles.
  void syncBadgeActivity();
  // Lists and selects the system's Mail, giving it the default Mail options when it has none.
  void addMail();
  // Stores (none: removes) the Mail options of the listed Mail app `id` and saves at once;
  // a failed save puts the old options back and is shown. Any other app is left alone.
  void setMail(const std::optional<MailOptions>& options, const QUuid& id);

 private:
  StoreCore& core_;
  MailActivityTiles& tiles_;
};

}  // namespace kd
