// Shows a file selected in the desktop's file manager through the freedesktop
// FileManager1 interface on the session bus. Where no file manager answers (none
// running that offers the interface, or an error), `fallback` runs instead, on the
// main thread; the caller usually opens the file's folder then.
#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

namespace kd::platform {

void revealInFileManager(const QDBusConnection& bus, const QString& path, std::function<void()> fallback);

}  // namespace kd::platform
