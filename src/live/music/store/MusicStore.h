// The music room's part of the store: the music player live icons and their
// player-options editors.
#pragma once

#include "live/music/records/MusicPlayer.h"

#include <QUuid>

#include <map>
#include <memory>

namespace kd {

struct LocalApp;
class PlayerOptionsEditor;
struct PlayerOptions;
class StoreCore;

class MusicStore {
 public:
  explicit MusicStore(StoreCore& core);
  ~MusicStore();

  // The app's player-options editor, made on first use.
  PlayerOptionsEditor& playerEditor(const LocalApp& app);
  void addPlayer(MusicPlayer player);
  // Flushes every editor's waiting edit.
  void flush();
  // Flushes and drops the editor of an app that goes.
  void release(const QUuid& app);

 private:
  // Writes an editor's options into the app's record and saves the app list.
  void save(const QUuid& app, const PlayerOptions& options);

  StoreCore& core_;
  std::map<QUuid, std::unique_ptr<PlayerOptionsEditor>> editors_;
};

}  // namespace kd
