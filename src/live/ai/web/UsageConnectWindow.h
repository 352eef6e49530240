// The "Connect usage" window: the profile's usage page, in which the user signs in, under
// a header that follows the page and a button that connects once the page shows the
// account's figures. Qt gives a window no subtitle, so the host of the page shown sits
// in a line of its own above the page.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QWebEngineView;

namespace kd {

struct Reading;
class UsageConnectButton;
class WebUsageDashboard;

class UsageConnectWindow : public QWidget {
  Q_OBJECT
 public:
  UsageConnectWindow(WebUsageDashboard& dashboard, QString name, const QUrl& app);
  ~UsageConnectWindow() override;

  // Shows the window centred on its screen, in front.
  void open();
  void showHost(const QString& host);

  QLabel& instruction() { return *instruction_; }
  QLabel& feedback() { return *feedback_; }
  QLabel& host() { return *host_; }
  QPushButton& openButton() { return *open_; }
  UsageConnectButton& confirmButton() { return *confirm_; }

  // Loads the usage page again.
  void openUsage();
  // Connects when the page holds a valid reading now.
  void confirmAccount();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void guide();
  void showSignIn();

  WebUsageDashboard& dashboard_;
  QString name_;
  std::int64_t generation_;
  bool reloaded_ = false;  // Claude's "/new" landing is reloaded once per window
  QLabel* instruction_;
  QLabel* feedback_;
  QLabel* host_;
  QPushButton* open_;
  UsageConnectButton* confirm_;
  QWebEngineView* view_;
  QTimer guidance_;  // keeps the header in step with the page
};

}  // namespace kd
