#include "live/badges/views/BadgeStage.h"

#include "editor/StageModel.h"
#include "editor/StageReadings.h"
#include "live/badges/render/SampleBadge.h"
#include "live/badges/views/BadgeAudition.h"
#include "live/badges/views/BadgeView.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/ResolvedPath.h"

#include <QPainter>

#include <algorithm>

namespace kd {

BadgeStage::BadgeStage(Services services, QObject* parent) : StagePart(parent), services_(std::move(services)) {
  badgeTimer_.setInterval(50);
  connect(&badgeTimer_, &QTimer::timeout, this, &BadgeStage::badgeChanged);
  badgeReads_.setMaxThreadCount(1);
  for (QTimer* timer : {&badgePoll_, &badgeHold_}) {
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
  }
  badgePoll_.setInterval(static_cast<int>(kBadgePollSeconds * 1000));
  connect(&badgePoll_, &QTimer::timeout, this, &BadgeStage::readBadge);
  connect(&badgeHold_, &QTimer::timeout, this, [this] {
    seenBadge_.expire(services_.clock.mediaTime());
    badgeChanged();
  });
  connect(&services_.defaults, &UserDefaults::changed, this, [this](const QString& name) {
    if (name == QString::fromUtf8(kShowDockBadge.name)) badgeChanged();
  });
  connect(&services_.audition, &BadgeAudition::changed, this, &BadgeStage::badgeChanged);
}

std::optional<StageSwitch> BadgeStage::toggle() const {
  return StageSwitch{"Show Dock badge", "Show the current count, or an example while editing Badges."};
}

bool BadgeStage::switchedOn() const { return services_.defaults.get(kShowDockBadge); }

void BadgeStage::setSwitchedOn(bool on) { services_.defaults.set(kShowDockBadge, on); }

void BadgeStage::refresh(const std::optional<std::string>& lastSection) {
  lastSection_ = lastSection;
  followBadgePath();
  updateBadge();
}

void BadgeStage::stageShown(bool shown) {
  shown_ = shown;
  // The real badge is read only while the stage shows.
  if (!shown) badgePoll_.stop();
  if (shown && !badgePoll_.isActive()) readBadge();
}

void BadgeStage::paintOver(QPainter& painter, const StagePreview& preview) {
  const QRectF& tile = preview.tile;
  const double side = tile.width() * kSampleBadgeScale;
  const QRectF square(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  SampleBadge sample{.count = badge_.count, .effect = badge_.effect, .heat = badge_.heat, .switcher = preview.switcher};
  if (sample.count >= 1 && sample.heat > 0) {
    FireDraft& draft = draftOver(tile);
    if (preview.pointer && !services_.motion.reduceMotion()) {
      draft.sample(*preview.pointer, sampleBadgePlate(square, sample), services_.clock.mediaTime());
    }
    sample.push = sample.effect == BadgeEffect::drip ? draft.jiggle : draft.gust;
  }
  paintSampleBadge(painter, square, sample, badgeTime());
}

QString BadgeStage::spokenOver() const { return badge_.count >= 1 ? badgeSpokenLabel(badge_) : QString(); }

FireDraft& BadgeStage::draftOver(const QRectF& tile) {
  for (auto& [frame, draft] : drafts_) {
    if (frame == tile) return draft;
  }
  // A new layout places new previews: the old ones' drafts go.
  if (drafts_.size() >= 8) drafts_.clear();
  return drafts_.emplace_back(tile, FireDraft()).second;
}

double BadgeStage::badgeTime() const {
  // Under Reduce Motion every effect stands still at one chosen moment.
  if (services_.motion.reduceMotion()) return 0.4;
  return std::max(0.0, services_.clock.mediaTime() - badge_.start);
}

void BadgeStage::followBadgePath() {
  // Resolving links reads the file system: only a new path is resolved.
  std::optional<std::string> path = services_.model.appPath();
  if (path == badgeSource_) return;
  badgeSource_ = path;
  if (path) path = platform::resolvedPath(*path);
  if (path == badgePath_) return;
  // Without a path the last count and path stay as they were.
  badgePath_ = path;
  ++badgeGeneration_;
  badgePoll_.stop();
  if (badgePath_ && services_.dockBadge) readBadge();
}

void BadgeStage::readBadge() {
  if (!badgePath_ || !services_.dockBadge || !shown_) return;
  badgeReads_.start([this, read = services_.dockBadge, path = *badgePath_, generation = badgeGeneration_] {
    const std::int64_t count = read(path);
    QMetaObject::invokeMethod(
        this, [this, generation, path, count] { badgeRead(generation, path, count); }, Qt::QueuedConnection);
  });
}

void BadgeStage::badgeRead(std::uint64_t generation, const std::string& path, std::int64_t count) {
  if (generation != badgeGeneration_) return;
  const double increase = seenBadge_.badgeIncrease;
  seenBadge_.observe(path, count, services_.clock.mediaTime());
  if (seenBadge_.badgeIncrease != increase && seenBadge_.badgeIncrease != kDistantPast) {
    badgeHold_.start(static_cast<int>(kBadgeIncreaseSeconds * 1000));
  }
  badgeChanged();
  if (shown_) badgePoll_.start();
}

void BadgeStage::badgeChanged() {
  updateBadge();
  emit changed();
}

void BadgeStage::updateBadge() {
  const std::optional<std::string_view> section =
      lastSection_ ? std::optional<std::string_view>(*lastSection_) : std::nullopt;
  badge_ = badgeState({.options = services_.readings.badgeOptions(),
                       .restored = services_.model.restored(),
                       .lastSection = section,
                       .selectedBadgeCount = seenBadge_.selectedBadgeCount,
                       .observedBadgePath = seenBadge_.observedBadgePath,
                       .badgePath = badgePath_,
                       .showDockBadge = services_.defaults.get(kShowDockBadge),
                       .replayRequested = services_.audition.replay().has_value(),
                       .badgeIncrease = seenBadge_.badgeIncrease,
                       .auditionStart = services_.audition.auditionStart(),
                       .now = services_.clock.mediaTime()});
  const bool moving = badge_.count >= 1 && badge_.heat > 0 && badge_.effect != BadgeEffect::off &&
                      badge_.effect != BadgeEffect::wax && !services_.motion.reduceMotion();
  if (moving && !badgeTimer_.isActive()) badgeTimer_.start();
  if (!moving) badgeTimer_.stop();
}

}  // namespace kd
