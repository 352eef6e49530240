// Services whose address this build carries only as a placeholder. A host under a name
// reserved for documentation (".example", ".invalid", ".test") never resolves, so a
// request to it can only fail with "Host not found"; the user is told instead that the
// service is not part of this build.
#pragma once

#include <QString>
#include <QUrl>

namespace kd::platform {

inline bool isPlaceholderHost(const QUrl& url) {
  const QString host = url.host().toLower();
  for (const char* reserved : {".example", ".invalid", ".test"}) {
    const QString suffix = QString::fromLatin1(reserved);
    if (host.endsWith(suffix) || host == suffix.mid(1)) return true;
  }
  return false;
}

}  // namespace kd::platform
