/*
 * Builds the real presenters, a new object for each call, and hands ownership to the caller
 * through the unique_ptr. Nothing is kept here, so two calls give two independent presenters. The
 * full headers are needed in this place because make_unique must see complete types, while
 * ModelPresenters.h only declares them.
 */
#include "model/ModelPresenters.h"

#include "dock/CustomTiles.h"
#include "live/ai/AssistantTile.h"
#include "live/browsers/ChromeLiveIcon.h"
#include "live/browsers/SafariTiles.h"
#include "live/finder/FinderTiles.h"
#include "live/mail/MailActivityTiles.h"
#include "live/messages/MessagesTiles.h"
#include "live/music/PlayerOptionsEditor.h"

namespace kd {

std::unique_ptr<CustomTiles> ModelPresenters::makeCustomTiles() { return std::make_unique<CustomTiles>(); }

std::unique_ptr<MailActivityTiles> ModelPresenters::makeMailActivityTiles() {
  return std::make_unique<MailActivityTiles>();
}

std::unique_ptr<SafariTiles> ModelPresenters::makeSafariTiles() { return std::make_unique<SafariTiles>(); }

std::unique_ptr<MessagesTiles> ModelPresenters::makeMessagesTiles() { return std::make_unique<MessagesTiles>(); }

std::unique_ptr<FinderTiles> ModelPresenters::makeFinderTiles() { return std::make_unique<FinderTiles>(); }

std::unique_ptr<AssistantTile> ModelPresenters::makeAssistantTile(const LiveProfile& profile) {
  return std::make_unique<AssistantTile>(profile);
}

// Passes its arguments on unchanged; an empty spinEnabled or finishApp reaches the icon as empty.
std::unique_ptr<ChromeLiveIcon> ModelPresenters::makeChromeLiveIcon(const QUrl& url, bool requestAccess,
                                                                    std::optional<bool> spinEnabled,
                                                                    const QImage& artwork,
                                                                    const std::optional<LocalApp>& finishApp) {
  return std::make_unique<ChromeLiveIcon>(url, requestAccess, spinEnabled, artwork, finishApp);
}

// The app is left unnamed because this editor is built without it; the parameter remains part of
// the signature for overriding classes.
std::unique_ptr<PlayerOptionsEditor> ModelPresenters::makePlayerOptionsEditor(const LocalApp&) {
  return std::make_unique<PlayerOptionsEditor>();
}

}  // namespace kd
