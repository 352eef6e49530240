// Makes the presenters the Model drives. The program uses this class as it is; a
// test derives from it to hand the Model presenters that record what they are told.
#pragma once

#include "live/ai/LiveProfile.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QUrl>

#include <memory>
#include <optional>

namespace kd {

class AssistantTile;
class ChromeLiveIcon;
class CustomTiles;
class FinderTiles;
class MailActivityTiles;
class MessagesTiles;
class PlayerOptionsEditor;
class SafariTiles;

class ModelPresenters {
 public:
  virtual ~ModelPresenters() = default;

  virtual std::unique_ptr<CustomTiles> makeCustomTiles();
  virtual std::unique_ptr<MailActivityTiles> makeMailActivityTiles();
  virtual std::unique_ptr<SafariTiles> makeSafariTiles();
  virtual std::unique_ptr<MessagesTiles> makeMessagesTiles();
  virtual std::unique_ptr<FinderTiles> makeFinderTiles();
  virtual std::unique_ptr<AssistantTile> makeAssistantTile(const LiveProfile& profile);
  virtual std::unique_ptr<ChromeLiveIcon> makeChromeLiveIcon(const QUrl& url, bool requestAccess,
                                                             std::optional<bool> spinEnabled, const QImage& artwork,
                                                             const std::optional<LocalApp>& finishApp);
  virtual std::unique_ptr<PlayerOptionsEditor> makePlayerOptionsEditor(const LocalApp& app);
};

}  // namespace kd
