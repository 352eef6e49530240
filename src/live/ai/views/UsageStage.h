// The AI room's part of the editor's stage: the usage the previews show (the selection's
// reading, or the example percentage with its switch and slider), a change of it played
// as a fill moving, and the water preview's look.
#pragma once

#include "editor/PreviewSamples.h"
#include "editor/StagePart.h"
#include "finish/UsageTransition.h"

#include <QPointer>

#include <optional>

class QLabel;
class QSlider;

namespace kd {

namespace platform {
class MotionPreferences;
}  // namespace platform

class StageModel;
class StageReadings;

class UsageStage : public StagePart {
  Q_OBJECT

 public:
  // All must outlive the part.
  UsageStage(StageModel& model, StageReadings& readings, platform::MotionPreferences& motion,
             QObject* parent = nullptr);

  void lend(PlaybackState& state) const override;
  std::optional<StageSwitch> toggle() const override;
  bool showsToggle(const StageSelection& selection, const Style& style) const override;
  bool switchedOn() const override;
  void setSwitchedOn(bool on) override;
  QWidget* controls(QWidget* parent) override;
  void attach(PreviewAnimations& animations) override;
  void detach(const PreviewAnimations& animations) override;
  bool restarts() override;
  void composing(StillReading& reading) override;
  void composed(const StageSelection& selection, const QImage& still) override;
  void replay(int count) override;

 private:
  // Plays a change of the selection's reading: from its last percentage for the same
  // selection, else from 0. The example percentage only stops a running change.
  void follow(const std::optional<WeeklyCountdown>& countdown);

  StageModel& model_;
  StageReadings& readings_;
  platform::MotionPreferences& motion_;
  PreviewAnimations* animations_ = nullptr;
  // What the previews start over on, as last seen.
  struct Watched {
    bool shown = false;  // the style shows usage
    bool restored = false;
  };
  std::optional<Watched> watched_;
  // The selection and reading the previews last showed, to tell a change.
  std::optional<PreviewKey> shownKey_;
  // The window's count of clicks on live profile rows.
  int replay_ = 0;
  // What the still was composed with, and whether there was one.
  StillReading still_;
  bool hasStill_ = false;
  std::optional<WaterPreviewKey> waterKey_;
  // The sheet of the change being played; kept until the next one.
  std::optional<UsageTransition> transition_;
  QPointer<QWidget> row_;
  QPointer<QSlider> slider_;
  QPointer<QLabel> percent_;
};

}  // namespace kd
