/*
 * Makes each presenter on request over the references the factory holds, and passes ownership to
 * the caller as a unique_ptr. Those references go on into the presenters. The Messages and Finder
 * makers also note the object they hand out, and the header's accessors dereference that note, so
 * each needs its maker to have run first.
 */
#include "dock/presenters/DockPresenters.h"

#include "dock/tiles/DockCustomTiles.h"
#include "live/ai/dock/DockAssistantTile.h"
#include "live/browsers/dock/DockChromeLiveIcon.h"
#include "live/browsers/dock/DockSafariTiles.h"
#include "live/finder/dock/DockFinderTiles.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/dock/DockMailActivityTiles.h"
#include "live/messages/dock/DockMessagesTiles.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "platform/desktop/System.h"

namespace kd {

std::unique_ptr<CustomTiles> DockPresenters::makeCustomTiles() {
  return std::make_unique<DockCustomTiles>(services_, feeds_);
}

std::unique_ptr<MailActivityTiles> DockPresenters::makeMailActivityTiles() {
  return std::make_unique<DockMailActivityTiles>(services_, MailArtwork::shared());
}

std::unique_ptr<SafariTiles> DockPresenters::makeSafariTiles() { return std::make_unique<DockSafariTiles>(services_); }

std::unique_ptr<MessagesTiles> DockPresenters::makeMessagesTiles() {
  // The raw pointer is taken before ownership moves to the caller. A later call repoints it at the
  // newer presenter, as makeFinderTiles does with its own.
  auto made = std::make_unique<DockMessagesTiles>(services_);
  messagesTiles_ = made.get();
  return made;
}

std::unique_ptr<FinderTiles> DockPresenters::makeFinderTiles() {
  auto made = std::make_unique<DockFinderTiles>(services_);
  finderTiles_ = made.get();
  return made;
}

std::unique_ptr<AssistantTile> DockPresenters::makeAssistantTile(const LiveProfile& profile,
                                                                 AssistantTileStore& store) {
  return std::make_unique<DockAssistantTile>(services_, assistantParts_, store, profile);
}

std::unique_ptr<ChromeLiveIcon> DockPresenters::makeChromeLiveIcon(const QUrl& url, bool requestAccess,
                                                                   std::optional<bool> spinEnabled,
                                                                   const QImage& artwork,
                                                                   const std::optional<LocalApp>& finishApp) {
  return std::make_unique<DockChromeLiveIcon>(services_, url, requestAccess, spinEnabled, artwork, finishApp);
}

std::unique_ptr<PlayerOptionsEditor> DockPresenters::makePlayerOptionsEditor(
    const LocalApp& app, std::function<void(const PlayerOptions&)> save) {
  // A bundle ID that matches no MusicPlayer gives an empty value. The editor still needs a feed to
  // refer to, so it gets one from noPlayerFeeds(), and the player named there is only a lookup
  // key.
  const auto player = enumFromRaw<MusicPlayer>(app.bundleID);
  PlayerFeed& feed = player ? feeds_.forPlayer(*player) : noPlayerFeeds().forPlayer(MusicPlayer::music);
  // An app without saved playback options starts from a default PlayerOptions.
  return std::make_unique<PlayerOptionsEditor>(app.playback.value_or(PlayerOptions()), feed, std::move(save),
                                               &services_.system.desktop.motion);
}

}  // namespace kd
