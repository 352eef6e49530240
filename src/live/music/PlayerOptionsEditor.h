// The editing state of one music app's player options, with the save that waits
// while the user is still changing them.
#pragma once

namespace kd {

class PlayerOptionsEditor {
 public:
  PlayerOptionsEditor() = default;
  virtual ~PlayerOptionsEditor() = default;
  PlayerOptionsEditor(const PlayerOptionsEditor&) = delete;
  PlayerOptionsEditor& operator=(const PlayerOptionsEditor&) = delete;

  // Saves a waiting edit at once; nothing when none waits.
  virtual void flush();
};

}  // namespace kd
