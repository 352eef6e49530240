#include "live/mail/views/MailStage.h"

#include "editor/MailPreviewMode.h"
#include "platform/MediaTime.h"

namespace kd {

MailStage::MailStage(MailPreviewMode& mode, const platform::Clock& clock, QObject* parent)
    : StagePart(parent), mode_(mode), clock_(clock), started_(clock.mediaTime()) {
  connect(&mode_, &MailPreviewMode::changed, this, &MailStage::startScene);
}

void MailStage::lend(PlaybackState& state) const {
  state.mailMode = mode_.mode().toStdString();
  state.mailStarted = started_;
}

std::optional<StageChoices> MailStage::choices() const {
  return StageChoices{"Mail preview",
                      {{"idle", "Idle"}, {"arrival", "Arrival"}, {"compose", "Compose"}, {"fetch", "Fetch"}}};
}

bool MailStage::showsChoices(const StageSelection& selection, const Style& style) const {
  return stageSwitches(selection, style, false).mailPicker;
}

QString MailStage::chosen() const { return mode_.mode(); }

void MailStage::choose(const QString& tag) {
  // The same scene chosen again plays again from its start.
  if (tag == mode_.mode()) {
    startScene();
  } else {
    mode_.setMode(tag);
  }
}

void MailStage::sourceChanged() { mode_.setMode("idle"); }

void MailStage::startScene() {
  started_ = clock_.mediaTime();
  emit changed();
}

}  // namespace kd
