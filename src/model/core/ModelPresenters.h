// Makes the presenters the Model drives: DockPresenters in the program, presenters
// that record what they are told in a test.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kd {

class AssistantTile;
class AssistantTileStore;
class ChromeLiveIcon;
class CustomTiles;
class FinderTiles;
class MailActivityTiles;
class MessagesTiles;
class PlayerOptionsEditor;
struct PlayerOptions;
class SafariTiles;

class ModelPresenters {
 public:
  virtual ~ModelPresenters() = default;

  virtual std::unique_ptr<CustomTiles> makeCustomTiles() = 0;
  virtual std::unique_ptr<MailActivityTiles> makeMailActivityTiles() = 0;
  virtual std::unique_ptr<SafariTiles> makeSafariTiles() = 0;
  virtual std::unique_ptr<MessagesTiles> makeMessagesTiles() = 0;
  virtual std::unique_ptr<FinderTiles> makeFinderTiles() = 0;
  // The running tile of `profile`, which reaches the store through `store`.
  virtual std::unique_ptr<AssistantTile> makeAssistantTile(const LiveProfile& profile, AssistantTileStore& store) = 0;
  // `url` is Chrome's application; `artwork` the app's custom artwork (null for
  // none); `finishApp` the app whose live finish the frames receive. With
  // `requestAccess` false no permission is asked for.
  virtual std::unique_ptr<ChromeLiveIcon> makeChromeLiveIcon(const QUrl& url, bool requestAccess,
                                                             std::optional<bool> spinEnabled, const QImage& artwork,
                                                             const std::optional<LocalApp>& finishApp) = 0;
  // The editor of a music app's player options, which hands each change to `save`.
  virtual std::unique_ptr<PlayerOptionsEditor> makePlayerOptionsEditor(
      const LocalApp& app, std::function<void(const PlayerOptions&)> save) = 0;
};

}  // namespace kd
