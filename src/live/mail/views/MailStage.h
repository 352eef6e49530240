// Mail's part of the editor's stage: the scene its preview plays ("idle", "arrival",
// "compose", "fetch"), chosen from the row under the card or the Mail pane, and when it
// began on the editor's clock. A scene plays from its start; another artwork source
// returns to the idle scene.
#pragma once

#include "editor/StagePart.h"

namespace kd {

namespace platform {
class Clock;
}  // namespace platform

class MailPreviewMode;

class MailStage : public StagePart {
  Q_OBJECT

 public:
  // Both must outlive the part.
  MailStage(MailPreviewMode& mode, const platform::Clock& clock, QObject* parent = nullptr);

  void lend(PlaybackState& state) const override;
  std::optional<StageChoices> choices() const override;
  bool showsChoices(const StageSelection& selection, const Style& style) const override;
  QString chosen() const override;
  void choose(const QString& tag) override;
  void sourceChanged() override;

 private:
  void startScene();

  MailPreviewMode& mode_;
  const platform::Clock& clock_;
  double started_ = 0;
};

}  // namespace kd
