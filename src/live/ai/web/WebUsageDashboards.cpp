#include "live/ai/web/WebUsageDashboards.h"

#include <QStandardPaths>

namespace kd {

QString usageStorageRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/kaleidrop/usage";
}

WebUsageDashboard& WebUsageDashboards::session(const QUuid& profile, Product product) {
  auto& session = sessions_[profile];
  if (!session) session.reset(new WebUsageDashboard(profile, product, services_));
  return *session;
}

void WebUsageDashboards::disconnect(const QUuid& profile, Product product, std::function<void()> done) {
  session(profile, product).signOut([this, profile, done = std::move(done)] {
    // The dashboard is still on the stack that called here.
    if (const auto found = sessions_.find(profile); found != sessions_.end()) {
      found->second.release()->deleteLater();
      sessions_.erase(found);
    }
    done();
  });
}

}  // namespace kd
