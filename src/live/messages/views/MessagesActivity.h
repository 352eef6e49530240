// What the editor's Messages views need of the Messages presenter: whether dots show or
// a hop runs (so the preview knows when it may rest), a picture brought up to date with
// them, and the two previews its buttons start.
#pragma once

#include "live/messages/records/MessagesOptions.h"
#include "live/messages/tiles/BubblePicture.h"
#include "records/LocalApp.h"

#include <QObject>

#include <optional>

namespace kd {

class DockMessagesTiles;

class MessagesActivity : public QObject {
  Q_OBJECT
 public:
  // The typing dots show.
  virtual bool showsDots() const = 0;
  // When the running arrival hop began; none while no hop runs.
  virtual std::optional<double> arrivalStart() const = 0;
  // Brings `picture` up to date for `options` and the app whose finish it carries.
  virtual void refresh(BubblePicture& picture, const MessagesOptions& options,
                       const std::optional<LocalApp>& finishApp) = 0;
  virtual void previewTyping() = 0;
  virtual void previewArrival() = 0;

 signals:
  // The dots or the hop started or ended.
  void changed();
};

// The Messages presenter shown in the Dock, as the editor's views see it.
class DockMessagesActivity final : public MessagesActivity {
 public:
  explicit DockMessagesActivity(DockMessagesTiles& tiles);

  bool showsDots() const override;
  std::optional<double> arrivalStart() const override;
  void refresh(BubblePicture& picture, const MessagesOptions& options,
               const std::optional<LocalApp>& finishApp) override;
  void previewTyping() override;
  void previewArrival() override;

 private:
  DockMessagesTiles& tiles_;
};

}  // namespace kd
