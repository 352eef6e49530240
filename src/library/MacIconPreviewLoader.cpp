/*
 * Fetches one picture at a time and keeps it decoded in memory. A load cancels the request before
 * it, clears the old picture, sends a request bounded in size and time, and announces each change
 * of state through changed(). A null image without failure therefore means that nothing has been
 * loaded yet or that an answer is still awaited.
 */
#include "library/MacIconPreviewLoader.h"

#include "artwork/import/ImportedImage.h"
#include "library/MacIconResult.h"
#include "platform/network/OutsideRequest.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>

namespace kd {

MacIconPreviewLoader::MacIconPreviewLoader(QNetworkAccessManager& network, double timeScale, QObject* parent)
    : QObject(parent), network_(network), timeScale_(timeScale) {}

MacIconPreviewLoader::~MacIconPreviewLoader() { cancel(); }

void MacIconPreviewLoader::cancel() {
  // Its answer comes back cancelled, at once, and is dropped.
  if (reply_) platform::cancelOutsideRequest(reply_);
  reply_ = nullptr;
}

void MacIconPreviewLoader::load(const QUrl& url, bool retry) {
  cancel();
  image_ = QImage();
  failed_ = false;
  emit changed();
  if (!webURL(url.toString())) {
    failed_ = true;
    emit changed();
    return;
  }
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       retry ? QNetworkRequest::AlwaysNetwork : QNetworkRequest::PreferNetwork);
  // A scale of 0.01 turns the 15000 ms into 150 ms.
  const std::chrono::milliseconds timeout{std::lround(double(kTimeout.count()) * timeScale_)};
  reply_ = platform::outsideRequest(network_, request, kMaxBytes, timeout, [this](platform::OutsideAnswer answer) {
    if (answer.cancelled) return;
    reply_ = nullptr;
    if (answer.ok()) {
      QBuffer buffer(&answer.body);
      QImageReader reader(&buffer);
      image_ = readImportedImage(reader).image;
    }
    // An answer that arrives but does not decode also leaves the image null.
    failed_ = image_.isNull();
    emit changed();
  });
}

}  // namespace kd
