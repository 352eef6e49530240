// The usage page's web page: it goes only to https addresses (and blank frames inside
// them), and a link that asks for a new window opens in the page itself, so a sign-in
// that opens a second window stays in the one page.
#pragma once

#include <QWebEnginePage>

namespace kd {

// Whether the page may go to `url`: https, or a blank or inline document in a frame.
bool dashboardMayNavigate(const QUrl& url, bool isMainFrame);

class DashboardPage : public QWebEnginePage {
  Q_OBJECT
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace kd
