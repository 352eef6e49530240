#include "library/MacIconPreviewLoader.h"

#include "artwork/import/ImportedImage.h"
#include "library/MacIconResult.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <cmath>

namespace kd {

MacIconPreviewLoader::MacIconPreviewLoader(QNetworkAccessManager& network, double timeScale, QObject* parent)
    : QObject(parent), network_(network), timeScale_(timeScale), deadline_(new QTimer(this)) {
  // The whole-resource limit; the per-request one is Qt's transfer time-out.
  deadline_->setSingleShot(true);
  deadline_->setInterval(static_cast<int>(std::lround(double(kResourceTimeout.count()) * timeScale_)));
  connect(deadline_, &QTimer::timeout, this, [this] {
    if (reply_) reply_->abort();
  });
}

MacIconPreviewLoader::~MacIconPreviewLoader() { cancel(); }

void MacIconPreviewLoader::cancel() {
  deadline_->stop();
  if (!reply_) return;
  QNetworkReply* old = reply_;
  reply_ = nullptr;
  old->disconnect(this);
  old->abort();
  old->deleteLater();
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
  request.setTransferTimeout(static_cast<int>(std::lround(double(kRequestTimeout.count()) * timeScale_)));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       retry ? QNetworkRequest::AlwaysNetwork : QNetworkRequest::PreferNetwork);
  QNetworkReply* reply = network_.get(request);
  reply_ = reply;
  connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
    if (received > kMaxBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
  deadline_->start();
}

void MacIconPreviewLoader::finish(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply != reply_) return;
  reply_ = nullptr;
  deadline_->stop();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299) {
    QBuffer buffer;
    buffer.setData(reply->readAll());
    QImageReader reader(&buffer);
    image_ = readImportedImage(reader).image;
  }
  failed_ = image_.isNull();
  emit changed();
}

}  // namespace kd
