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

namespace kd {

class MacIconPreviewLoader : public QObject {
  Q_OBJECT
 public:
  // A preview that takes longer in all fails.
  static constexpr std::chrono::milliseconds kTimeout{15000};
  // Previews are small; a larger answer is not one.
  static constexpr qint64 kMaxBytes = qint64{8} << 20;

  // `timeScale` shortens the time-out (for tests).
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

  QNetworkAccessManager& network_;
  double timeScale_;
  QImage image_;
  bool failed_ = false;
  // The running request; it deletes itself once answered.
  QPointer<QNetworkReply> reply_;
};

}  // namespace kd
