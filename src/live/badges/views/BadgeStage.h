// The badge room's part of the editor's stage: the sample Dock badge over every preview,
// its effect auditioned from the Badges section (BadgeAudition), and the selected
// application's real Dock badge, read on a worker while the stage shows and polled every
// 1.4 s. The "Show Dock badge" switch under the stage hides the count. Made with each
// stage, so what it read goes with the stage.
#pragma once

#include "editor/StagePart.h"
#include "live/badges/EditorBadgeState.h"
#include "live/badges/render/BadgeFire.h"
#include "live/badges/views/BadgeObservation.h"
#include "platform/UserDefaults.h"

#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kd {

namespace platform {
class Clock;
class MotionPreferences;
}  // namespace platform

class BadgeAudition;
class StageModel;
class StageReadings;

inline constexpr DefaultsKey<bool> kShowDockBadge{"editorShowDockBadge", true};

class BadgeStage : public StagePart {
  Q_OBJECT

 public:
  // All but `dockBadge` must outlive the part.
  struct Services {
    StageModel& model;
    StageReadings& readings;
    UserDefaults& defaults;
    const BadgeAudition& audition;
    // The editor's clock: the badge effect runs on it.
    const platform::Clock& clock;
    platform::MotionPreferences& motion;
    // The numeric Dock badge of the application at a path (links resolved), 0 without
    // one or without Accessibility. Called on a worker, so it must share nothing with the
    // main thread; unset, the real badge is never read.
    std::function<std::int64_t(const std::string& path)> dockBadge = {};
  };

  explicit BadgeStage(Services services, QObject* parent = nullptr);

  // The sample Dock badge every preview paints.
  const EditorBadgeState& badge() const { return badge_; }

  std::optional<StageSwitch> toggle() const override;
  bool switchedOn() const override;
  void setSwitchedOn(bool on) override;
  void paintOver(QPainter& painter, const StagePreview& preview) override;
  QString spokenOver() const override;
  void refresh(const std::optional<std::string>& lastSection) override;
  void stageShown(bool shown) override;

 private:
  // The seconds into the badge's effect now.
  double badgeTime() const;
  // Reads the sample badge again and runs its effect's timeline while it moves.
  void updateBadge();
  // Reads the sample badge again and tells the stage, which redraws.
  void badgeChanged();
  // Starts watching the selected application's real Dock badge when its path changed.
  void followBadgePath();
  // Reads the badge on the worker; the count comes back to badgeRead.
  void readBadge();
  void badgeRead(std::uint64_t generation, const std::string& path, std::int64_t count);
  // The pointer's draft over the badge of the preview at `tile`.
  FireDraft& draftOver(const QRectF& tile);

  Services services_;
  EditorBadgeState badge_;
  std::optional<std::string> lastSection_;
  bool shown_ = false;
  // At most 20 badge-effect frames a second; stopped while the effect stands still.
  QTimer badgeTimer_;
  // The real Dock badge: the application watched (a new one cancels the reading under
  // way), what was seen of it, the pause between readings and an increase's hold.
  std::optional<std::string> badgePath_;
  // The application's path as the store gives it, before its links are resolved.
  std::optional<std::string> badgeSource_;
  std::uint64_t badgeGeneration_ = 0;
  BadgeObservation seenBadge_;
  QTimer badgePoll_;
  QTimer badgeHold_;
  std::vector<std::pair<QRectF, FireDraft>> drafts_;
  // One badge reading at a time; last, so that it waits for a reading under way before
  // the rest of the part goes.
  QThreadPool badgeReads_;
};

}  // namespace kd
