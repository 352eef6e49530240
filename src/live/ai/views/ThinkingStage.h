// The AI room's part of the editor's stage: "Replay Thinking" plays the current style's
// thinking animation in the stage's previews, and for a while on the selected profile's
// Dock tile; it plays on while the Thinking section is the one opened last.
#pragma once

#include "editor/StagePart.h"

namespace kd {

namespace platform {
class Clock;
}  // namespace platform

class StageModel;
class StageReadings;

class ThinkingStage : public StagePart {
  Q_OBJECT

 public:
  // All must outlive the part.
  ThinkingStage(StageModel& model, StageReadings& readings, const platform::Clock& clock, QObject* parent = nullptr);

  // Plays the animation in the previews of the stage that holds the part and, `onDock`, for
  // 5 s on the Dock tile unless the example percentage shows; nothing without a stage.
  void play(bool onDock = false);

  void attach(PreviewAnimations& animations) override { animations_ = &animations; }
  void detach(const PreviewAnimations& animations) override;
  bool playsOnIn(std::string_view section) const override { return section == "Thinking"; }

 private:
  StageModel& model_;
  StageReadings& readings_;
  const platform::Clock& clock_;
  PreviewAnimations* animations_ = nullptr;
};

}  // namespace kd
