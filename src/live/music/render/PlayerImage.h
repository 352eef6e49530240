// The music live icon's frame: the playing track's cover laid into its template (album
// cover, squircle, vinyl sleeve, jewel case, or one of the two turning discs), with an
// edge ring and/or bar showing progress and a time label on a plate. A pure function of
// its inputs; the caller decides how often to ask for a new frame.
#pragma once

#include "live/music/records/PlayerOptions.h"
#include "live/music/records/PlayerSnapshot.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace kd {

// The frame at `now` on the 256-unit canvas drawn at `side` pixels. The cover may have
// any aspect: its centred square is shown. Under Reduce Motion a disc stands still.
QImage playerImage(const QImage& cover, const PlayerOptions& options, const PlayerSnapshot& track,
                   PlayerSnapshot::Clock::time_point now, bool reduceMotion, int side = 256);

// The time label's text for `mode` ("0:59", "−3:21" with U+2212, "62:05"); none when the
// mode is hidden, the duration is not positive, or the value is too large to show.
std::optional<QString> playerTimeText(PlayerTime mode, double elapsed, double duration);

// Where the time label sits, in y-up canvas units.
struct PlayerLabelLayout {
  QString text;
  double fontSize = 0;  // after fitting the label into its area
  QRectF plate;
};

// The label of a frame with `elapsed` seconds played; none when no label shows.
std::optional<PlayerLabelLayout> playerLabelLayout(const PlayerOptions& options, double elapsed, double duration);

}  // namespace kd
