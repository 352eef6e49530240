/*
 * Holds the options as edited, saves them after a pause and draws the preview. set() publishes a
 * change at once and restarts the timer; the timer or flush() then hands the current options to
 * save_. A preview comes from the feed if it has a frame, otherwise from a sample that is redrawn
 * when the options differ from the last ones drawn.
 */
#include "live/music/live/PlayerOptionsEditor.h"

#include "live/music/artwork/CoverImage.h"
#include "live/music/render/PlayerImage.h"
#include "platform/MotionPreferences.h"

#include <QFile>

namespace kd {

PlayerOptionsEditor::PlayerOptionsEditor(PlayerOptions options, PlayerFeed& feed, Save save,
                                         const platform::MotionPreferences* motion)
    : options_(std::move(options)), feed_(feed), save_(std::move(save)), motion_(motion) {
  // Waits for the user to stop changing the options before writing the app list.
  pending_.setSingleShot(true);
  // Qt's default coarse timer may be 5% off, so 200 ms could end after 190.
  pending_.setTimerType(Qt::PreciseTimer);
  pending_.setInterval(kSaveDelayMs);
  connect(&pending_, &QTimer::timeout, this, [this] { save_(options_); });
}

void PlayerOptionsEditor::set(const std::function<void(PlayerOptions&)>& change) {
  PlayerOptions changed = options_;
  change(changed);
  if (changed == options_) return;
  options_ = std::move(changed);
  emit optionsChanged();
  pending_.start();
}

void PlayerOptionsEditor::flush() {
  if (!pending_.isActive()) return;
  pending_.stop();
  save_(options_);
}

QImage PlayerOptionsEditor::previewImage() {
  if (QImage live = feed_.image(options_); !live.isNull()) return live;
  // An absent albumArtwork is not equal to false, so only an explicit false turns the sample off.
  if (options_.albumArtwork == false || sampleCover().isNull()) return {};
  if (lastSample_ && lastSample_->first == options_) return lastSample_->second;
  const bool still = motion_ && motion_->reduceMotion();
  QImage image = playerImage(sampleCover(), options_, sampleTrack(), PlayerSnapshot::Clock::now(), still);
  lastSample_.emplace(options_, image);
  return image;
}

const QImage& PlayerOptionsEditor::sampleCover() {
  static const QImage cover = [] {
    QFile file(QStringLiteral(":/music/SampleAlbum.jpg"));
    // Runs once: a failed read leaves a null image for the rest of the run.
    return file.open(QIODevice::ReadOnly) ? coverImage(file.readAll()) : QImage();
  }();
  return cover;
}

const PlayerSnapshot& PlayerOptionsEditor::sampleTrack() {
  static const PlayerSnapshot track{"Sunset", "Kaleidrop", 48, 180, false, PlayerSnapshot::Clock::now()};
  return track;
}

}  // namespace kd
