// The web usage sessions of every AI profile, one per profile.
#pragma once

#include "live/ai/live/UsageDashboard.h"
#include "live/ai/product/Product.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>

namespace kd {

// The sessions of every profile.
class UsageDashboards {
 public:
  UsageDashboards() = default;
  virtual ~UsageDashboards() = default;
  UsageDashboards(const UsageDashboards&) = delete;
  UsageDashboards& operator=(const UsageDashboards&) = delete;

  // The profile's session, made on first use and kept.
  virtual UsageDashboard& session(const QUuid& profile, Product product);
  // Clears the stored connection, closes the session's window, removes its stored web
  // data and forgets it; then calls `done` on the main thread.
  virtual void disconnect(const QUuid& profile, Product product, std::function<void()> done);

 private:
  std::map<QUuid, std::unique_ptr<UsageDashboard>> sessions_;
};

}  // namespace kd
