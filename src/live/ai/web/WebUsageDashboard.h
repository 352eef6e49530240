// One AI profile's usage page in a web engine of its own: a persistent profile per
// profile identifier (its sign-in kept apart from every other), a page that loads the
// product's usage page and a script world in which the page script reads the meters and
// reports their changes.
#pragma once

#include "live/ai/live/UsageDashboard.h"
#include "live/ai/product/Product.h"
#include "live/ai/web/DashboardPage.h"
#include "live/ai/web/UsageConnectWindow.h"
#include "platform/MediaTime.h"
#include "platform/UserDefaults.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWebEngineProfile;

namespace kd {

struct DashboardServices {
  UserDefaults& defaults;
  // Uptime for the reading's give-up.
  const platform::Clock& clock;
  // Where each profile's web data lives, one folder per profile identifier.
  QString storageRoot;
  // How often a reading looks at the page, and how long it looks at most.
  std::chrono::milliseconds check{300};
  double giveUp = 22;
  // A load still running after this long is stopped.
  std::chrono::milliseconds loadTimeout{20000};
  // How often the connect window's header follows the page.
  std::chrono::milliseconds guidance{1000};
  // The icon of an AI application, for the connect window's header.
  std::function<QImage(const QUrl& app, int side)> appIcon;
};

// What the page script's observer calls, over the web channel of the script world.
class UsageChannel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  Q_INVOKABLE void usageChanged(const QVariant&) { emit changed(); }
 signals:
  void changed();
};

class WebUsageDashboard : public QObject, public UsageDashboard {
  Q_OBJECT
 public:
  WebUsageDashboard(const QUuid& profile, Product product, const DashboardServices& services);
  ~WebUsageDashboard() override;

  void connect(const std::string& name, const QUrl& app, std::function<void(const Reading&)> completed) override;
  // Fails at once when the profile is not connected or its connect window is open;
  // otherwise loads the usage page and answers with its first valid reading, or gives up.
  void reading(UsageDone done) override;
  bool isConnected() const override;

  Product product() const { return product_; }
  QUrl dashboard() const;
  // Reads the page shown now; nothing when the script found no usable row or failed.
  void snapshot(std::function<void(std::optional<Reading>)> done);
  // Signs the profile out: the flag cleared, every wait ended, the window closed, the
  // page and the web profile released and the profile's folder removed; then `done`.
  void signOut(std::function<void()> done);

  // The profile's folder of web data.
  QString storageFolder() const;
  // The connection flag's key.
  std::string connectionKey() const;

  DashboardPage* page() const { return page_; }
  bool loading() const { return loading_; }
  std::int64_t generation() const { return generation_; }
  std::int64_t finishedNavigations() const { return finishedNavigations_; }
  UsageConnectWindow* window() const { return window_; }

  // Loads the usage page, past any cache, stopped when it runs too long.
  void loadDashboard();

 private:
  friend class UsageConnectWindow;
  struct Token {
    std::int64_t generation;
    std::int64_t navigations;
  };
  void check(Token token, double start, UsageDone done);
  void pageChanged();
  void windowClosed();
  void setConnected(bool connected);
  // Removes the profile's folder until the engine has stopped writing to it; then `done`.
  void sweep(int swept, std::function<void()> done, int quiet = 0);

  QUuid id_;
  Product product_;
  DashboardServices services_;
  std::string connectionKey_;
  QWebEngineProfile* profile_ = nullptr;
  QPointer<DashboardPage> page_;
  UsageChannel channel_;
  QWebChannel web_;
  QTimer loadTimeout_;  // stops a load that runs too long
  QPointer<UsageConnectWindow> window_;
  std::function<void(const Reading&)> completion_;
  bool loading_ = false;
  std::int64_t generation_ = 0;
  std::int64_t finishedNavigations_ = 0;
};

}  // namespace kd
