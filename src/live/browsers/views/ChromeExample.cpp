#include "live/browsers/views/ChromeExample.h"

#include <QPointer>

namespace kd {

ChromeExample::ChromeExample(const platform::Clock& clock, Schedule schedule, std::function<bool()> live,
                             QObject* parent)
    : StagePart(parent), clock_(clock), schedule_(std::move(schedule)), live_(std::move(live)) {}

void ChromeExample::start() {
  const double deadline = clock_.mediaTime() + kSeconds;
  until_ = deadline;
  emit changed();
  // Only the last tap's step ends the example: earlier ones find a later deadline.
  schedule_(kSeconds, [self = QPointer(this), deadline] {
    if (!self || self->until_ != deadline) return;
    self->until_.reset();
    emit self->changed();
  });
}

void ChromeExample::stop() {
  if (!until_) return;
  until_.reset();
  emit changed();
}

}  // namespace kd
