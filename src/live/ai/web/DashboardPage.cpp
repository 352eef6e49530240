/*
 * Applies one rule to each navigation request and answers requests for a new window with the page
 * itself.
 */
#include "live/ai/web/DashboardPage.h"

namespace kd {

bool dashboardMayNavigate(const QUrl& url, bool isMainFrame) {
  if (url.isEmpty() || !url.isValid()) return false;
  const QString address = url.toString();
  // In the main frame even about:blank is refused, as it has no https scheme.
  const bool blankFrame = !isMainFrame && (address == "about:blank" || address == "about:srcdoc");
  return url.scheme() == "https" || blankFrame;
}

bool DashboardPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  return dashboardMayNavigate(url, isMainFrame);
}

QWebEnginePage* DashboardPage::createWindow(WebWindowType) { return this; }

}  // namespace kd
