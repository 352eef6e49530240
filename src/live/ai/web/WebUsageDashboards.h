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
  explicit WebUsageDashboards(DashboardServices services);
  ~WebUsageDashboards() override;

  // The profile's dashboard, made with `product` on first use and kept until disconnected.
  // While its dashboard signs out, a signed-out session instead, which keeps the connection
  // asked of it and starts it on a fresh dashboard once the old web data is gone: the old
  // dashboard has no page left, and the fresh one's folder would be swept away with it.
  UsageDashboard& session(const QUuid& profile, Product product) override;
  // The profile's dashboard, made with `product` on first use. Requires: the profile is not
  // signing out.
  WebUsageDashboard& dashboard(const QUuid& profile, Product product);
  // Signs the profile out (making its dashboard first, so its stored sign-in goes in every
  // case) and forgets the dashboard at once; once its web data is gone, `done`. Asked again
  // meanwhile, it drops the connection asked for in between and calls `done` then too.
  void disconnect(const QUuid& profile, Product product, std::function<void()> done) override;

  // Whether the profile has a dashboard that is not signing out.
  bool has(const QUuid& profile) const { return sessions_.contains(profile); }
  bool signingOut(const QUuid& profile) const { return signingOut_.contains(profile); }

 private:
  struct SigningOut;
  void signedOut(const QUuid& profile);

  DashboardServices services_;
  std::map<QUuid, std::unique_ptr<WebUsageDashboard>> sessions_;
  std::map<QUuid, std::unique_ptr<SigningOut>> signingOut_;
};

}  // namespace kd
