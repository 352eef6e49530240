// One activity tile's state between polls, without any drawing: which Mail animation plays
// (its mode, when it started, the typing frame), the badge effect's heat and its last
// event, and which envelope frame belongs to the mode at a moment. Times are seconds on
// the caller's clock, handed in.
#pragma once

#include "live/mail/tiles/MailActivityTiles.h"
#include "live/mail/tiles/MailSample.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kd {

// The envelope frame to ask the artwork for: none for the classic envelope at rest.
struct MailFrameRequest {
  std::string cycle;  // "arrival", "compose", "writing", "fetch" or "glint"
  int index = 0;
  std::optional<MailWritingStyle> writing;

  bool operator==(const MailFrameRequest&) const = default;
};

struct MailTileState {
  double eventStart = -std::numeric_limits<double>::infinity();
  double eventStrength = 0;
  MailSample previous;
  std::optional<std::int64_t> count;
  // "", "compose", "writing", "arrival", "fetch" or "glint".
  std::string mode;
  double start = 0;
  int ink = 0;
  double heat = 0;
  double epoch = 0;

  // One poll's step: the Mail mode, then the badge heat, for `count` and `sample` at `now`.
  void update(const MailActivityTiles::Target& target, std::optional<std::int64_t> newCount, const MailSample& sample,
              double now);

  // The frame for the mode `elapsed` seconds after it started; `still` under Reduce Motion.
  std::optional<MailFrameRequest> baseFrame(const MailActivityTiles::Target& target, double elapsed, bool still) const;
  // How strongly the reflection sweeps over an arrival, 0 otherwise.
  double highlight(const MailActivityTiles::Target& target, double elapsed, bool still) const;

  // The badge effect as the panels show it at `now`: its clock and its heat.
  double effectTime(const BadgeOptions& badge, double now, bool still) const;
  double shownHeat(const BadgeOptions& badge, double now) const;
};

// A badge event lasts this long: 1.35 s for ripples, 2 s for the rest.
double badgeEventWindow(BadgeEffect effect);

}  // namespace kd
