// The Mail room's part of the store: the Mail live icon and the badge effects of
// every applied app and live profile.
#pragma once

namespace kd {

class MailActivityTiles;
class StoreCore;

class MailStore {
 public:
  MailStore(StoreCore& core, MailActivityTiles& tiles) : core_(core), tiles_(tiles) {}

  // Hands the badge and Mail activity targets to the activity tiles.
  void syncBadgeActivity();
  void addMail();

 private:
  StoreCore& core_;
  MailActivityTiles& tiles_;
};

}  // namespace kd
