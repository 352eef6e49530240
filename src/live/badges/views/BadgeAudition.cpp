/*
 * Keeps the start time of the current audition and a replay token that a delayed action clears,
 * announcing changes through changed().
 */
#include "live/badges/views/BadgeAudition.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace kd {

BadgeAudition::BadgeAudition(Now now, After after, QObject* parent)
    : QObject(parent), now_(std::move(now)), after_(std::move(after)) {
  if (!after_) {
    after_ = [this](double seconds, std::function<void()> action) {
      QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000)), this, std::move(action));
    };
  }
  start_ = now_();
}

void BadgeAudition::touch() {
  start_ = now_();
  emit changed();
}

void BadgeAudition::preview() {
  start_ = now_();
  const QUuid token = QUuid::createUuid();
  replay_ = token;
  emit changed();
  QPointer<BadgeAudition> self(this);
  after_(kReplaySeconds, [self, token] {
    // With previews at 0 s and 1 s, the first action finds the newer token at 2 s and leaves it
    // alone; the second clears it at 3 s.
    if (self.isNull() || self->replay_ != token) return;
    self->replay_.reset();
    emit self->changed();
  });
}

void BadgeAudition::endReplay() {
  if (!replay_) return;
  replay_.reset();
  emit changed();
}

}  // namespace kd
