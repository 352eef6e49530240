/*
 * Picks two apps from the same list by separate rules, so the app that lends its finish need not
 * be the one whose options are shown.
 */
#include "live/messages/tiles/MessagesTiles.h"

#include "live/messages/signal/MessagesSignal.h"
#include "records/StandardPath.h"

#include <algorithm>

namespace kd {

void showAppliedApps(MessagesTiles& tiles, const std::vector<LocalApp>& applied, const platform::SystemPlaces& places) {
  const auto finish =
      std::ranges::find_if(applied, [](const LocalApp& app) { return app.messages && app.hasLiveFinish(); });
  // Called even when no app was found, so an earlier finish app does not linger.
  tiles.setFinishApp(finish == applied.end() ? std::nullopt : std::optional(*finish));
  const QString messagesPath = standardPath(MessagesSignal::url(places));
  const auto messages =
      std::ranges::find_if(applied, [&](const LocalApp& app) { return standardPath(app.url) == messagesPath; });
  tiles.configure(messages == applied.end() ? std::nullopt : messages->messages);
}

}  // namespace kd
