// Making the record of an installed application the user adds.
#pragma once

#include "platform/desktop/InstalledApps.h"
#include "records/LocalApp.h"

#include <QUrl>

namespace kd {

// A new record for the application at `url` (a bundle folder or a desktop entry):
// a fresh id, its identifier, its icon at up to 1024 pixels as PNG (read from the
// path with symbolic links resolved) and whether the bundle carries a custom Finder
// icon. Throws LocalAppError with the system's reason for a desktop entry it refuses,
// "Choose an application: a desktop entry (.desktop file) or an application bundle." for anything else that is no
// application, and "Couldn’t read the app icon." when no icon can be read.
LocalApp captureLocalApp(const QUrl& url, const platform::InstalledApps& apps);

}  // namespace kd
