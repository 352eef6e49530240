// The pictures the icon library shows from the network (community thumbnails, the
// featured sets' pictures): fetched under the library's time-out and the imported files'
// cap, and decoded off the main thread, since a body of that size takes long to decode.
#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

class QNetworkAccessManager;
class QObject;
class QThreadPool;
class QUrl;

namespace kd {

// The picture `bytes` hold, decoded under the imported images' bounds; null when they
// hold none. Any thread.
QImage decodedPicture(QByteArray bytes);

// Fetches the picture at `url`, decodes it on `decoders` and hands it to `done` on the main
// thread while `receiver` lives; a null image when it could not be had or decoded.
void fetchLibraryPicture(QNetworkAccessManager& network, const QUrl& url, QObject* receiver,
                         std::function<void(const QImage&)> done, QThreadPool* decoders = nullptr);

}  // namespace kd
