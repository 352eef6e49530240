// Linux music players publish what they play over MPRIS 2 on the session bus. This form
// answers the get-data events a Spotify read sends to a process that owns an
// "org.mpris.MediaPlayer2.*" name from that player's properties, and passes every other
// target on to the stand-in:
//
//   player state      'pPlS'          PlaybackStatus: "Playing" 'kPSP', "Paused" 'kPSp',
//                                     else 'kPSS' (stopped)
//   position          'pPos'          Position, microseconds, as seconds
//   track name        'pTrk' 'pnam'   xesam:title
//   track artist      'pTrk' 'pArt'   xesam:artist, its names joined by ", "
//   track duration    'pTrk' 'pDur'   mpris:length, microseconds, as milliseconds
//   artwork URL       'pTrk' 'aUrl'   mpris:artUrl
//
// Anything else, and a value the player does not publish, is "no such object" (−1728).
// MPRIS asks no consent: such a target is always allowed.
#pragma once

#include "platform/AppleEvents.h"

#include <QDBusConnection>

#include <optional>

namespace kd::platform {

class MprisAppleEvents final : public AppleEventTargets {
 public:
  // Waits this long for the bus on each call.
  static constexpr int kBusTimeoutMs = 1000;

  MprisAppleEvents(AppleEventTargets& standIn, QDBusConnection bus) : standIn_(standIn), bus_(std::move(bus)) {}

  int permission(std::int32_t pid, bool prompt) override;
  AppleEventReply send(const AppleEvent& event, double timeoutSeconds) override;

 private:
  // The MPRIS name `pid` owns; none when it owns none.
  std::optional<QString> playerName(std::int32_t pid) const;

  AppleEventTargets& standIn_;
  QDBusConnection bus_;
};

}  // namespace kd::platform
