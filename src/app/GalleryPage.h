// The web page of the gallery window. It loads the gallery page, keeps every
// navigation to the rules of GalleryRules.h, hands user-activated links to the
// system, and reports a failed load of the page.
#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <chrono>
#include <functional>

namespace kd {

class GalleryPage : public QWebEnginePage {
  Q_OBJECT
 public:
  using OpenUrl = std::function<void(const QUrl&)>;

  // Input in the view counts as the user's activation of a link for this long: a
  // click's navigation arrives within milliseconds, a script's much later.
  static constexpr std::chrono::milliseconds kActivationWindow{1000};

  // Loads `url` at once; `openExternally` receives the links handed to the system; a
  // page whose document has not arrived after `timeout` fails.
  GalleryPage(QUrl url, OpenUrl openExternally, std::chrono::milliseconds timeout, QObject* parent = nullptr);

  // Whether a load waits for its document, under the time-out.
  bool timingLoad() const { return timeout_.isActive(); }

  // Called by the view for each input event the user gives the page.
  void noteUserInput();

 signals:
  void failed();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  void onLoadingChanged(const QWebEngineLoadingInfo& info);

  QUrl url_;
  OpenUrl openExternally_;
  QTimer timeout_;
  QDeadlineTimer activation_;
};

}  // namespace kd
