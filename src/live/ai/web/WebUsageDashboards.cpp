/*
 * Keeps each profile's dashboard in one of two maps: sessions_ while it is in use, signingOut_
 * from disconnect() until its web data is gone. disconnect() moves it across and starts its
 * signOut(), which ends in signedOut(). That takes the entry out, calls everyone waiting and, if a
 * connection was asked for in between, starts it on a fresh dashboard. session() therefore looks
 * in signingOut_ first.
 */
#include "live/ai/web/WebUsageDashboards.h"

#include <QStandardPaths>
#include <QTimer>

#include <optional>
#include <vector>

namespace kd {

QString usageStorageRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/kaleidrop/usage";
}

// A profile's session while its dashboard signs out: signed out, keeping the last
// connection asked of it for the dashboard made after the sweep.
struct WebUsageDashboards::SigningOut : UsageDashboard {
  struct Connection {
    std::string name;
    QUrl app;
    std::function<void(const Reading&)> completed;
  };

  explicit SigningOut(std::unique_ptr<WebUsageDashboard> dashboard)
      : product(dashboard->product()), leaving(std::move(dashboard)) {}

  void connect(const std::string& name, const QUrl& app, std::function<void(const Reading&)> completed) override {
    connection = Connection{name, app, std::move(completed)};
  }
  void reading(UsageDone answer) override {
    // Answers from the event loop, never inside the call. The lambda holds only the callback, so
    // this session may be gone by then.
    QTimer::singleShot(0, [answer = std::move(answer)] { answer(UsageFailure::signedOut); });
  }

  Product product;
  std::unique_ptr<WebUsageDashboard> leaving;
  std::optional<Connection> connection;
  // Called once the web data is gone.
  std::vector<std::function<void()>> done;
};

WebUsageDashboards::WebUsageDashboards(DashboardServices services) : services_(std::move(services)) {}

WebUsageDashboards::~WebUsageDashboards() = default;

UsageDashboard& WebUsageDashboards::session(const QUuid& profile, Product product) {
  if (const auto leaving = signingOut_.find(profile); leaving != signingOut_.end()) return *leaving->second;
  return dashboard(profile, product);
}

WebUsageDashboard& WebUsageDashboards::dashboard(const QUuid& profile, Product product) {
  Q_ASSERT(!signingOut(profile));
  auto& session = sessions_[profile];
  if (!session) session.reset(new WebUsageDashboard(profile, product, services_));
  return *session;
}

void WebUsageDashboards::disconnect(const QUuid& profile, Product product, std::function<void()> done) {
  if (const auto leaving = signingOut_.find(profile); leaving != signingOut_.end()) {
    leaving->second->connection.reset();
    leaving->second->done.push_back(std::move(done));
    return;
  }
  dashboard(profile, product);
  auto out = std::make_unique<SigningOut>(std::move(sessions_.extract(profile).mapped()));
  out->done.push_back(std::move(done));
  // Taken before `out` is moved into the map, and that move comes before signOut() because
  // signedOut() looks for the entry there.
  WebUsageDashboard* leaving = out->leaving.get();
  signingOut_.emplace(profile, std::move(out));
  leaving->signOut([this, profile] { signedOut(profile); });
}

void WebUsageDashboards::signedOut(const QUuid& profile) {
  // Taken out first, so that the profile no longer counts as signing out: dashboard() asserts this
  // below, and a callback may ask for the profile again.
  const std::unique_ptr<SigningOut> out = std::move(signingOut_.extract(profile).mapped());
  // The dashboard is still on the stack that called here.
  out->leaving.release()->deleteLater();
  for (const auto& done : out->done) done();
  if (!out->connection) return;
  WebUsageDashboard& fresh = dashboard(profile, out->product);
  // The listener was set on the interim session, which ends with this call.
  fresh.onUsageChange = out->onUsageChange;
  fresh.connect(out->connection->name, out->connection->app, std::move(out->connection->completed));
}

}  // namespace kd
