// One cell of the online search's result grid: the result's preview, a retry when it
// could not be loaded, and picking the result.
#pragma once

#include "library/MacIconPreviewLoader.h"
#include "library/MacIconResult.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace kd {

class MacIconPreview : public QWidget {
  Q_OBJECT
 public:
  // `previews` is the previews' own network manager; `select`, when given, is run when
  // the cell is picked.
  MacIconPreview(const MacIconResult& result, int size, std::function<void()> select, QNetworkAccessManager& previews,
                 double timeScale = 1.0, QWidget* parent = nullptr);

  // Shows another result in this cell; a load for the old one is dropped.
  void setResult(const MacIconResult& result);
  const MacIconResult& result() const { return result_; }
  int attempt() const { return attempt_; }
  const MacIconPreviewLoader& loader() const { return loader_; }

  QPushButton* retryButton() const { return retry_; }
  QPushButton* pickButton() const { return picture_; }
  // The picture shown; empty while loading or after a failure.
  QPixmap shownPicture() const;

 private:
  void start();
  void showState();

  MacIconResult result_;
  int size_;
  std::function<void()> select_;
  MacIconPreviewLoader loader_;
  int attempt_ = 0;
  QStackedLayout* pages_;
  QLabel* loading_;
  QPushButton* picture_;
  QWidget* failed_;
  QPushButton* retry_;
};

}  // namespace kd
