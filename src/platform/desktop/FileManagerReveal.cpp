/*
 * Sends one asynchronous ShowItems call and returns without waiting; `fallback` runs at once when
 * the bus is not connected, or later from the watcher when the call ends in an error.
 */
#include "platform/desktop/FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QUrl>

namespace kd::platform {

void revealInFileManager(const QDBusConnection& bus, const QString& path, std::function<void()> fallback) {
  if (!bus.isConnected()) {
    fallback();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call.setArguments({QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, QString()});
  // A file manager that is not running is started by the bus; a few seconds covers that.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
  // The callback moves into the watcher's connection, which keeps it until the call ends.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [fallback = std::move(fallback)](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     if (finished->isError()) fallback();
                   });
}

}  // namespace kd::platform
