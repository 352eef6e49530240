/*
 * Turns a path into a file URL and hands it to the desktop in the way the service names, without
 * reporting whether that worked.
 */
#include "platform/desktop/DesktopFileSharing.h"

#include "platform/desktop/FileManagerReveal.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace kd::platform {

void DesktopFileSharing::share(FileShareService service, const std::string& path) {
  const QString file = QString::fromStdString(path);
  switch (service) {
    case FileShareService::open:
      QDesktopServices::openUrl(QUrl::fromLocalFile(file));
      return;
    case FileShareService::copy: {
      // The clipboard takes ownership of this object, so it is not deleted here.
      auto* data = new QMimeData;
      data->setUrls({QUrl::fromLocalFile(file)});
      QGuiApplication::clipboard()->setMimeData(data);
      return;
    }
    case FileShareService::showInFiles:
      // The folder is captured by value, because the fallback may run after this call has
      // returned.
      revealInFileManager(QDBusConnection::sessionBus(), file, [folder = QFileInfo(file).absolutePath()] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
      });
      return;
  }
}

}  // namespace kd::platform
