/*
 * Forwards a request for the thinking animation to the attached previews and, when asked, to the
 * Dock tile with an end time on the media clock.
 */
#include "live/ai/views/ThinkingStage.h"

#include "editor/StageModel.h"
#include "editor/StageReadings.h"
#include "platform/MediaTime.h"

namespace kd {

ThinkingStage::ThinkingStage(StageModel& model, StageReadings& readings, const platform::Clock& clock, QObject* parent)
    : StagePart(parent), model_(model), readings_(readings), clock_(clock) {}

void ThinkingStage::play(bool onDock) {
  if (animations_ == nullptr) return;
  if (onDock && !model_.sample()) readings_.playThinkingOnDock(clock_.mediaTime() + kDockThinkingSeconds);
  animations_->playThinking(model_.style(), [this] { return model_.style(); });
}

void ThinkingStage::detach(const PreviewAnimations& animations) {
  // A late detach from an earlier stage must not clear the animations of a newer one.
  if (animations_ == &animations) animations_ = nullptr;
}

}  // namespace kd
