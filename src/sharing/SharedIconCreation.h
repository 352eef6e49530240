// A self-contained snapshot of one configured icon, or of several, for the share cards:
// its name, its original artwork, the sample badge, whether it moves, and one function
// that draws the icon at any moment of a three-second clip at any side. Made when sharing
// starts (a collection card's on its snapshot thread); its frames are asked one at a time.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "live/badges/EditorBadgeState.h"
#include "sharing/SnapshotRenderers.h"

#include <QImage>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kd::sharing {

// What the editor shows when the user asks to share.
struct SnapshotSubject {
  // The configured app, its style already resolved for the appearance shown.
  std::optional<LocalApp> app;
  // The AI profile, when the icon is an AI live icon.
  std::optional<LiveProfile> profile;
  // The icon's base artwork as the preview shows it.
  QImage base;
  std::optional<double> used;
  std::optional<WeeklyCountdown> countdown;
  bool dark = false;
  EditorBadgeState badge;
  SnapshotPreferences preferences;
};

// The preferences a snapshot of `profile`'s icon (none: an app's) follows, read now from
// `renderers`' sources. On the GUI thread, which writes them: a snapshot made elsewhere
// is handed them in its subject.
SnapshotPreferences snapshotPreferences(const SnapshotRenderers& renderers, const std::optional<LiveProfile>& profile);

// The icon at `time` seconds into the clip (nothing: the still) at `side` pixels.
using CreationFrames = std::function<QImage(std::optional<double> time, int side)>;

struct SharedIconCreation {
  QUuid id;
  std::string name;
  bool isCollection = false;
  // The artwork before any restyling; for a collection, the grid of the originals. Null: none.
  QImage original;
  bool dark = false;
  EditorBadgeState badge;
  bool artworkMoves = false;
  // Keeps views and caches of its own between calls, so frames are asked one at a time.
  CreationFrames frame;
  // How much larger than the icon the frame's canvas is (a fire or snow shader overflows).
  double canvasScale = 1;

  // A snapshot of one icon, drawn by `renderers`.
  SharedIconCreation(const SnapshotRenderers& renderers, const SnapshotSubject& subject);
  // A collection of single snapshots, in the order given. Requires: at least one.
  explicit SharedIconCreation(std::vector<SharedIconCreation> members);
  // The same from the members' `collectionStill()`s, one per member in order; asks no
  // member for a frame, so it may run on another thread than the one that asks them.
  SharedIconCreation(std::vector<SharedIconCreation> members, std::vector<QImage> stills);

  // The still a collection grid lays out for this snapshot.
  QImage collectionStill() const;

  // Whether the snapshot is worth a film: its artwork moves, or its badge is animated.
  bool hasMotion() const;
};

// Whether a badge shows an animated effect.
bool badgeMoves(const EditorBadgeState& badge);

// The cell of member `index` of `count` in a collection grid of `side` points, scaled about
// its centre by `scale`; origin at the bottom left, y up.
QRectF gridCell(int side, int count, int index, double scale);

// The collection grid of `members` at `side` pixels: their originals, their stills
// (`stills`, in member order) or their frames at `time`.
QImage creationGrid(int side, std::optional<double> time, const std::vector<SharedIconCreation>& members,
                    const std::vector<QImage>& stills, bool originals);

}  // namespace kd::sharing
