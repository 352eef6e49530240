// What a running music player plays, read with get-data Apple events whose object
// specifiers are built by hand: the state, the current track's name, artist, position and
// duration, and its cover's source (Spotify's artwork URL; Music's persistent id, album
// and artwork bytes). One read blocks its thread for up to a second per event and keeps
// no state: what it must know of earlier reads comes in as arguments.
#pragma once

#include "live/music/artwork/CoverKey.h"
#include "live/music/catalog/AppleMusicCatalogTrack.h"
#include "live/music/records/MusicPlayer.h"
#include "live/music/records/PlayerSnapshot.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

namespace platform {
class AppleEventTargets;
}  // namespace platform

// One read's result: the permission reading (the "Allow…" message, nothing else), the
// empty reading ("Waiting for a track") or a track reading ("Connected").
struct PlayerReading {
  std::string message;
  std::optional<PlayerSnapshot> track;
  std::optional<CoverKey> key;
  // The cover bytes Music gave.
  std::optional<QByteArray> artwork;
  std::optional<RemoteCover> remote;
};

namespace PlayerEvents {

inline constexpr double kReplyTimeout = 1.0;

// The big-endian packing of the text's bytes ("core" is 0x636F7265).
constexpr std::uint32_t code(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) value = value * 256 + std::uint8_t(c);
  return value;
}

// Reads the player running as `pid`. `prompt` lets the consent check ask the user;
// `cached` is the cover key the caller holds (Music's artwork bytes are read only for
// another key); `catalog` is the catalogue track this Music announced. Blocks: call it
// off the main thread.
PlayerReading read(std::int32_t pid, MusicPlayer player, bool prompt, const std::optional<CoverKey>& cached,
                   const std::optional<AppleMusicCatalogTrack>& catalog, platform::AppleEventTargets& events,
                   double replyTimeout = kReplyTimeout);

}  // namespace PlayerEvents

}  // namespace kd
