/*
 * Supplies the percentage and countdown the previews show, and plays a fill animation when the
 * selection's usage changes. For each still, composing() fills in the reading, then composed()
 * derives the water key from those same values, updates the example row and calls follow(), which
 * compares the selection and reading with those last seen. lend() copies the resulting key and
 * transition into the playback state. composed() relies on attach() and controls() having run
 * before it.
 */
#include "live/ai/views/UsageStage.h"

#include "editor/StageModel.h"
#include "editor/StageReadings.h"
#include "platform/MotionPreferences.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <utility>

namespace kd {

UsageStage::UsageStage(StageModel& model, StageReadings& readings, platform::MotionPreferences& motion, QObject* parent)
    : StagePart(parent), model_(model), readings_(readings), motion_(motion) {}

void UsageStage::lend(PlaybackState& state) const {
  state.sample = model_.sample();
  state.inputs.styleUsesWater = state.style.usesWater();
  state.waterKey = waterKey_;
  state.usageTransition = transition_;
}

std::optional<StageSwitch> UsageStage::toggle() const { return StageSwitch{"Try an example percentage", {}}; }

bool UsageStage::showsToggle(const StageSelection& selection, const Style& style) const {
  return stageSwitches(selection, style, model_.sample()).exampleSwitch;
}

bool UsageStage::switchedOn() const { return model_.sample(); }

void UsageStage::setSwitchedOn(bool on) {
  if (on != model_.sample()) model_.setSample(on);
}

QWidget* UsageStage::controls(QWidget* parent) {
  row_ = new QWidget(parent);
  auto* row = new QHBoxLayout(row_);
  row->setContentsMargins(0, 0, 0, 0);
  // Tenths of a percent: the example has no step of its own.
  slider_ = new QSlider(Qt::Horizontal, row_);
  // One step is a tenth, so 375 stands for 37.5%.
  slider_->setRange(0, 1000);
  percent_ = new QLabel(row_);
  percent_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  row->addWidget(slider_, 1);
  row->addWidget(percent_);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    const double percent = value / 10.0;
    // A difference below half a step is ignored: if the model holds 37.52, the slider's 37.5 does
    // not overwrite the finer value.
    if (std::abs(percent - model_.example()) >= 0.05) model_.setExample(percent);
  });
  return row_;
}

void UsageStage::attach(PreviewAnimations& animations) {
  // A new stage starts from nothing seen.
  animations_ = &animations;
  // With no earlier values to compare, the next restarts() returns false and the next follow()
  // plays nothing; both only record what they see.
  watched_.reset();
  shownKey_.reset();
  replay_ = 0;
  still_ = {};
  hasStill_ = false;
  waterKey_.reset();
  transition_.reset();
}

void UsageStage::detach(const PreviewAnimations& animations) {
  if (animations_ == &animations) animations_ = nullptr;
}

bool UsageStage::restarts() {
  const Watched now{model_.style().showsUsage(), model_.restored()};
  // The new values are stored before any return, so each change is acted on once.
  const std::optional<Watched> old = std::exchange(watched_, now);
  if (!old) return false;
  if (old->shown != now.shown) {
    animations_->stopUsage();
    animations_->stopWaterRamp();
  }
  // The stage starts over on the original icon itself; the example goes with it.
  if (old->restored != now.restored) {
    animations_->stopUsage();
    if (model_.sample()) model_.setSample(false);
  }
  // Only a change in whether usage is shown is reported to the caller; a change of restored has
  // been dealt with above.
  return old->shown != now.shown;
}

void UsageStage::composing(StillReading& reading) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const bool sample = model_.sample();
  const std::optional<Reading> selected = readings_.reading();
  still_ = {.percent = shownUsage(sample, model_.example(), selected, now),
            .countdown = previewCountdown(model_.style(), sample, model_.profileSelected(), selected, now)};
  reading = still_;
}

void UsageStage::composed(const StageSelection& selection, const QImage& still) {
  // Set before follow() runs, which passes it on as hasBase.
  hasStill_ = !still.isNull();
  const Style style = model_.style();
  waterKey_ = waterPreviewKey(selection.restored, selection.localApp != nullptr, style, readings_.product(),
                              motion_.reduceMotion(), still_.percent, still_.countdown);
  follow(still_.countdown);
  row_->setVisible(stageSwitches(selection, style, model_.sample()).exampleRow);
  // Without the blocker, setValue() would emit valueChanged and its handler could write the
  // rounded value back to the model.
  const QSignalBlocker quiet(slider_);
  slider_->setValue(static_cast<int>(std::lround(model_.example() * 10)));
  percent_->setText(QString::fromStdString(examplePercentText(style, model_.example())));
}

void UsageStage::replay(int count) {
  // The same count again means no new click. A new one alters the key, so follow() sees a
  // difference even when selection and reading are unchanged.
  if (count == replay_) return;
  replay_ = count;
  follow(previewCountdown(model_.style(), model_.sample(), model_.profileSelected(), readings_.reading(),
                          QDateTime::currentDateTimeUtc()));
  emit changed();
}

void UsageStage::follow(const std::optional<WeeklyCountdown>& countdown) {
  // The key holds the real reading even while the example shows, and is stored before the sample
  // check below. A reading that changes meanwhile is therefore recorded, and is not taken for a
  // new change when the example is switched off.
  const PreviewKey key{model_.selection(), replay_,
                       shownUsage(false, 0, readings_.reading(), QDateTime::currentDateTimeUtc())};
  const std::optional<PreviewKey> old = std::exchange(shownKey_, key);
  if (model_.sample()) {
    animations_->stopUsage();
    return;
  }
  const std::optional<UsagePlay> play = old ? usagePlay(*old, key, model_.style()) : std::nullopt;
  if (!play) return;
  animations_->playUsage(play->from, play->to, play->live,
                         {.style = model_.style(),
                          .restored = model_.restored(),
                          .reduceMotion = motion_.reduceMotion(),
                          .hasBase = hasStill_});
  // Built only if the call above left a motion running; otherwise the previous transition stays.
  if (animations_->usageMotion()) transition_ = model_.usageTransition(play->from, *play->to, play->live, countdown);
}

}  // namespace kd
