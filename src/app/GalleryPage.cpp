#include "app/GalleryPage.h"

#include "app/GalleryRules.h"

#include <QWebEngineLoadingInfo>

namespace kd {

GalleryPage::GalleryPage(QUrl url, OpenUrl openExternally, std::chrono::milliseconds timeout, QObject* parent)
    : QWebEnginePage(parent), url_(std::move(url)), openExternally_(std::move(openExternally)) {
  timeout_.setSingleShot(true);
  timeout_.setInterval(timeout);
  connect(&timeout_, &QTimer::timeout, this, [this] {
    triggerAction(Stop);
    emit failed();
  });
  connect(this, &QWebEnginePage::loadingChanged, this, &GalleryPage::onLoadingChanged);
  // The page's address changes when its document arrives; what it loads after that
  // (images, frames) is not timed.
  connect(this, &QWebEnginePage::urlChanged, &timeout_, &QTimer::stop);
  load(url_);
  timeout_.start();
}

void GalleryPage::noteUserInput() { activation_.setRemainingTime(kActivationWindow); }

bool GalleryPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
  // The page cannot tell a followed link from a script's navigation; recent input in
  // the view can.
  const bool linkActivation = type == NavigationTypeLinkClicked && !activation_.hasExpired();
  switch (galleryNavigation(url, url_, linkActivation)) {
    case GalleryNavigation::allow:
      return true;
    case GalleryNavigation::openExternally:
      activation_ = QDeadlineTimer();
      openExternally_(url);
      return false;
    case GalleryNavigation::cancel:
      return false;
  }
  return false;
}

void GalleryPage::onLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    timeout_.start();
    return;
  }
  timeout_.stop();
  if (galleryLoadFailed(info.status(), info.errorCode())) emit failed();
}

}  // namespace kd
