// The usage dashboards of every Claude and Cursor profile, each in its own web profile.
#pragma once

#include "live/ai/live/UsageDashboards.h"
#include "live/ai/web/WebUsageDashboard.h"

#include <map>
#include <memory>

namespace kd {

// The folder that holds each profile's web data: $XDG_DATA_HOME/kaleidrop/usage.
QString usageStorageRoot();

class WebUsageDashboards : public UsageDashboards {
 public:
  explicit WebUsageDashboards(DashboardServices services) : services_(std::move(services)) {}

  // The profile's dashboard, made with `product` on first use and kept until disconnected.
  WebUsageDashboard& session(const QUuid& profile, Product product) override;
  // Signs the profile out (making its dashboard first, so its stored sign-in goes in every
  // case) and forgets the dashboard once its web data is gone; then `done`.
  void disconnect(const QUuid& profile, Product product, std::function<void()> done) override;

  bool has(const QUuid& profile) const { return sessions_.contains(profile); }

 private:
  DashboardServices services_;
  std::map<QUuid, std::unique_ptr<WebUsageDashboard>> sessions_;
};

}  // namespace kd
