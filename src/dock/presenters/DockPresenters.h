// The presenters of the running program, which show their frames in the Dock, made
// over the services main hands in.
#pragma once

#include "dock/native/PresenterServices.h"
#include "live/ai/dock/AssistantTileParts.h"
#include "live/music/artwork/PlayerFeed.h"
#include "model/core/ModelPresenters.h"

namespace kd {

class DockFinderTiles;
class DockMessagesTiles;

class DockPresenters final : public ModelPresenters {
 public:
  // `services`, `assistantParts` and `feeds` must outlive every presenter made.
  DockPresenters(const PresenterServices& services, const AssistantTileParts& assistantParts,
                 PlayerFeeds& feeds = noPlayerFeeds())
      : services_(services), assistantParts_(assistantParts), feeds_(feeds) {}

  std::unique_ptr<CustomTiles> makeCustomTiles() override;
  std::unique_ptr<MailActivityTiles> makeMailActivityTiles() override;
  std::unique_ptr<SafariTiles> makeSafariTiles() override;
  std::unique_ptr<MessagesTiles> makeMessagesTiles() override;
  std::unique_ptr<FinderTiles> makeFinderTiles() override;
  std::unique_ptr<AssistantTile> makeAssistantTile(const LiveProfile& profile, AssistantTileStore& store) override;
  std::unique_ptr<ChromeLiveIcon> makeChromeLiveIcon(const QUrl& url, bool requestAccess,
                                                     std::optional<bool> spinEnabled, const QImage& artwork,
                                                     const std::optional<LocalApp>& finishApp) override;
  std::unique_ptr<PlayerOptionsEditor> makePlayerOptionsEditor(const LocalApp& app,
                                                               std::function<void(const PlayerOptions&)> save) override;

  // The Finder and Messages presenters made last, for the editor's previews that follow
  // them; only after the store that owns them was made, and only while it lives.
  DockFinderTiles& finderTiles() const { return *finderTiles_; }
  DockMessagesTiles& messagesTiles() const { return *messagesTiles_; }

 private:
  // Handed to each presenter as its showing in the Dock arrives.
  const PresenterServices& services_;
  const AssistantTileParts& assistantParts_;
  // One now-playing feed per player, shared by the tiles and the options editors.
  PlayerFeeds& feeds_;
  DockFinderTiles* finderTiles_ = nullptr;
  DockMessagesTiles* messagesTiles_ = nullptr;
};

}  // namespace kd
