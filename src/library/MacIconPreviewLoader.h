// The small preview of one search result, fetched straight from the address in the
// result through the previews' own network manager.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace kd {

class MacIconPreviewLoader : public QObject {
  Q_OBJECT
 public:
  // A request that goes quiet this long fails, and so does one that takes longer in all.
  static constexpr std::chrono::milliseconds kRequestTimeout{12000};
  static constexpr std::chrono::milliseconds kResourceTimeout{15000};
  // Previews are small; a larger answer is not one.
  static constexpr qint64 kMaxBytes = qint64{8} << 20;

  // `timeScale` shortens both time-outs (for tests).
  explicit MacIconPreviewLoader(QNetworkAccessManager& network, double timeScale = 1.0, QObject* parent = nullptr);
  ~MacIconPreviewLoader() override;

  const QImage& image() const { return image_; }
  bool failed() const { return failed_; }

  // Drops what was shown and loads `url` (https only), past the cache when `retry`. A
  // load still running is cancelled and never reported.
  void load(const QUrl& url, bool retry);

 signals:
  void changed();

 private:
  void cancel();
  void finish(QNetworkReply* reply);

  QNetworkAccessManager& network_;
  double timeScale_;
  QImage image_;
  bool failed_ = false;
  QPointer<QNetworkReply> reply_;
  QTimer* deadline_;
};

}  // namespace kd
