// One reading of a music player's current track, kept in memory only.
#pragma once

#include <chrono>
#include <string>

namespace kd {

struct PlayerSnapshot {
  using Clock = std::chrono::system_clock;

  std::string title;
  std::string artist;
  // Seconds into the track at `date`.
  double position = 0;
  // Seconds; 0 or less: no known length.
  double duration = 0;
  bool playing = false;
  Clock::time_point date = Clock::now();

  // The position at `now`: moved on by the time since `date` while playing, never
  // below 0, and at most the duration when there is one.
  double elapsed(Clock::time_point now) const;

  bool operator==(const PlayerSnapshot&) const = default;
};

}  // namespace kd
