#include "live/ai/live/UsageDashboard.h"

#include <QTimer>

namespace kd {

// The sign-in window and the page reader arrive with the usage dashboards; until then a
// connection never completes (the real page keeps `completed` until the user confirms)
// and every read finds no figures.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void UsageDashboard::connect(const std::string&, const QUrl&, std::function<void(const Reading&)>) {}

void UsageDashboard::reading(UsageDone done) {
  QTimer::singleShot(0, [done = std::move(done)] { done(UsageFailure::unavailable); });
}

}  // namespace kd
