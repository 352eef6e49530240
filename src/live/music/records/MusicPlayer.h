// The music players whose now-playing state a live icon can show.
#pragma once

#include "json/EnumCases.h"

#include <span>
#include <string_view>

namespace kd {

// The raw value is the player application's bundle identifier.
enum class MusicPlayer { music, spotify };
constexpr EnumCase<MusicPlayer> kMusicPlayerCases[] = {
    {MusicPlayer::music, "com.apple.Music"},
    {MusicPlayer::spotify, "com.spotify.client"},
};
constexpr std::span<const EnumCase<MusicPlayer>> enumCases(MusicPlayer) { return kMusicPlayerCases; }

// The name shown for the player ("Apple Music", "Spotify").
constexpr std::string_view title(MusicPlayer player) {
  return player == MusicPlayer::music ? "Apple Music" : "Spotify";
}

}  // namespace kd
