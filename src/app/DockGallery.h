// The content of the gallery window: the gallery page, and over it, while the page
// has failed, a panel with a retry button. Retrying builds a new page and view.
#pragma once

#include "app/GalleryPage.h"

#include <QPointer>
#include <QWebEngineView>
#include <QWidget>

#include <optional>

class QGridLayout;

namespace kd {

class DockGallery : public QWidget {
  Q_OBJECT
 public:
  // A page whose document has not arrived after this long has failed.
  static constexpr std::chrono::seconds kLoadTimeout{60};

  // `url` none: there is no gallery address to load, and the panel shows at once; so
  // it does for root, unless the web engine's sandbox is turned off. A placeholder
  // address shows the panel at once too, saying the service is not in this build.
  DockGallery(std::optional<QUrl> url, GalleryPage::OpenUrl openExternally,
              std::chrono::milliseconds loadTimeout = kLoadTimeout, QWidget* parent = nullptr);

  bool failed() const { return failed_; }
  // Counts the load attempts; each one has a page and view of its own.
  int attempt() const { return attempt_; }
  // The current page; none when there is no gallery address.
  GalleryPage* page() const { return page_; }
  QWebEngineView* view() const { return view_; }

  // "Try again": hides the panel and loads the page again in a new view.
  void tryAgain();

 signals:
  void failedChanged(bool failed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPage();
  void setFailed(bool failed);

  std::optional<QUrl> url_;
  GalleryPage::OpenUrl openExternally_;
  std::chrono::milliseconds loadTimeout_;
  bool failed_ = false;
  int attempt_ = 0;
  QGridLayout* layout_;
  QWidget* panel_;
  QPointer<QWebEngineView> view_;
  QPointer<GalleryPage> page_;
};

}  // namespace kd
