// The editing state of one music app's player options: the inspector's controls change
// them, the previews draw from them, and they are written back 0.2 s after the last
// change, so a dragged slider saves once.
#pragma once

#include "live/music/artwork/PlayerFeed.h"
#include "live/music/records/PlayerOptions.h"
#include "live/music/records/PlayerSnapshot.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace kd {

namespace platform {
class MotionPreferences;
}  // namespace platform

class PlayerOptionsEditor : public QObject {
  Q_OBJECT
 public:
  using Save = std::function<void(const PlayerOptions&)>;
  static constexpr int kSaveDelayMs = 200;

  // `motion` null: motion is never reduced in the sample preview.
  PlayerOptionsEditor(PlayerOptions options, PlayerFeed& feed, Save save,
                      const platform::MotionPreferences* motion = nullptr);

  const PlayerOptions& options() const { return options_; }
  // The shared now-playing feed of the app's player.
  PlayerFeed& feed() const { return feed_; }

  // The one way the options change: `change` edits a copy. An unchanged copy does
  // nothing; otherwise the copy is published and saved kSaveDelayMs after the last change.
  void set(const std::function<void(PlayerOptions&)>& change);
  template <class T, class V>
  void set(T PlayerOptions::*field, V value) {
    set([&](PlayerOptions& options) { options.*field = std::move(value); });
  }
  // Saves a waiting change at once; nothing when none waits.
  void flush();
  bool savePending() const { return pending_.isActive(); }

  // The player's live frame with these options; else, unless album art is off, the
  // sample album drawn with them (kept while the options stay the same); else null.
  QImage previewImage();

  // The bundled sample cover; null when it cannot be read.
  static const QImage& sampleCover();
  // "Sunset" by "Kaleidrop", paused at 0:48 of 3:00.
  static const PlayerSnapshot& sampleTrack();

 signals:
  void optionsChanged();

 private:
  PlayerOptions options_;
  PlayerFeed& feed_;
  Save save_;
  const platform::MotionPreferences* motion_;
  QTimer pending_;
  std::optional<std::pair<PlayerOptions, QImage>> lastSample_;
};

}  // namespace kd
