/*
 * Pure decisions on addresses and load results, with no page or window involved, so they can be
 * tested alone.
 */
#include "app/GalleryRules.h"

namespace kd {

namespace {
// The network stack's code for a load that was cancelled.
constexpr int kAborted = -3;
}  // namespace

std::optional<QUrl> galleryPageUrl(const QUrl& service) {
  if (service.scheme() != "https" || service.host().isEmpty()) return std::nullopt;
  QUrl page;
  page.setScheme("https");
  page.setHost(service.host());
  // `port()` is -1 when the address names none, which leaves the new address without one too; 8443
  // is carried over.
  page.setPort(service.port());
  page.setPath("/gallery/");
  return page;
}

GalleryNavigation galleryNavigation(const QUrl& url, const QUrl& galleryUrl, bool linkActivation) {
  if (url.isEmpty()) return GalleryNavigation::cancel;
  const QString path = url.path();
  if (url.scheme() == "https" && url.host() == galleryUrl.host() && (path == "/gallery" || path == "/gallery/")) {
    return GalleryNavigation::allow;
  }
  // Other gallery-host paths land here as well, so a clicked "/about" leaves the window.
  if (linkActivation && (url.scheme() == "https" || url.scheme() == "mailto")) return GalleryNavigation::openExternally;
  return GalleryNavigation::cancel;
}

bool galleryLoadFailed(QWebEngineLoadingInfo::LoadStatus status, int errorCode) {
  return status == QWebEngineLoadingInfo::LoadFailedStatus && errorCode != kAborted;
}

}  // namespace kd
