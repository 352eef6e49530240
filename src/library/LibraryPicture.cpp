/*
 * Downloads a picture and decodes it in two stages: the network answer arrives first, then a pool
 * thread turns its body into an image. Failures of either stage reach the callback as a null
 * image.
 */
#include "library/LibraryPicture.h"

#include "artwork/import/ImportedImage.h"
#include "library/LibraryRequest.h"
#include "platform/RunOnPool.h"
#include "platform/network/OutsideRequest.h"

#include <QBuffer>
#include <QImageReader>

namespace kd {

QImage decodedPicture(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return readImportedImage(reader).image;
}

void fetchLibraryPicture(QNetworkAccessManager& network, const QUrl& url, QObject* receiver,
                         std::function<void(const QImage&)> done, QThreadPool* decoders) {
  platform::outsideRequest(
      network, QNetworkRequest(url), kMaxImportedFileBytes, kLibraryTimeout,
      [receiver = QPointer<QObject>(receiver), decoders, done = std::move(done)](platform::OutsideAnswer answer) {
        // The receiver may have been destroyed during the download; then decoding is skipped and
        // `done` is not called.
        if (!receiver) return;
        if (!answer.ok()) return done(QImage());
        // The body is moved into the job, which therefore owns its bytes while it runs on the
        // other thread.
        platform::runOnPool(
            decoders ? *decoders : *QThreadPool::globalInstance(), receiver.data(),
            [body = std::move(answer.body)] { return decodedPicture(body); },
            [done](const QImage& image) { done(image); });
      });
}

}  // namespace kd
