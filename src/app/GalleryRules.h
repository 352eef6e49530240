// The rules of the gallery window: which address it shows, which navigations stay in
// the page, which go to the system, and which finished loads count as failures.
#pragma once

#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <optional>

namespace kd {

enum class GalleryNavigation { allow, openExternally, cancel };

// The gallery page of the service at `service`: "https", its host, "/gallery/". None
// when the service address is not https or has no host: the page is never loaded
// over an unencrypted connection.
std::optional<QUrl> galleryPageUrl(const QUrl& service);

// The rule for every navigation of the page, in the main frame and in sub-frames:
// the gallery page itself (query and fragment aside) loads; an https or mailto link
// that the user activated goes to the system; everything else is cancelled.
GalleryNavigation galleryNavigation(const QUrl& url, const QUrl& galleryUrl, bool linkActivation);

// Whether a finished main-frame load shows the failure panel: every failed load
// (an HTTP status of 400 or more included) except one cancelled because another
// navigation replaced it or the rule above refused it.
bool galleryLoadFailed(QWebEngineLoadingInfo::LoadStatus status, int errorCode);

}  // namespace kd
