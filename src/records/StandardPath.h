// The path by which the store and the presenters compare application locations.
#pragma once

#include <QDir>
#include <QUrl>

namespace kd {

// The URL's file path standardised: no "." or ".." parts and no trailing "/";
// symbolic links are left as they are.
inline QString standardPath(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

}  // namespace kd
