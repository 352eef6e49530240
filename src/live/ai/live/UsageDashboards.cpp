/*
 * Keeps one usage page session per profile id, made on first request and dropped by disconnect,
 * which calls `done` before it returns.
 */
#include "live/ai/live/UsageDashboards.h"

namespace kd {

UsageDashboard& UsageDashboards::session(const QUuid& profile, Product) {
  std::unique_ptr<UsageDashboard>& session = sessions_[profile];
  if (!session) session = std::make_unique<UsageDashboard>();
  return *session;
}

void UsageDashboards::disconnect(const QUuid& profile, Product, std::function<void()> done) {
  sessions_.erase(profile);
  done();
}

}  // namespace kd
