/*
 * Shows one search result's picture as one of three stacked pages: loading, the picture itself, or
 * a failure note with a retry button. A new result and a retry both go through start(), which
 * hands the preview to the loader. The loader's changed signal then brings showState(), which
 * picks the page from the loader's state alone. attempt_ counts the retries of the current result
 * and decides whether the load is asked for as a repeat.
 */
#include "library/views/MacIconPreview.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace kd {

MacIconPreview::MacIconPreview(const MacIconResult& result, int size, std::function<void()> select,
                               QNetworkAccessManager& previews, double timeScale, QWidget* parent)
    : QWidget(parent),
      result_(result),
      size_(size),
      select_(std::move(select)),
      loader_(previews, timeScale),
      pages_(new QStackedLayout(this)),
      loading_(new QLabel("…", this)),
      picture_(new QPushButton(this)),
      failed_(new QWidget(this)),
      retry_(new QPushButton("Retry", failed_)) {
  setFixedSize(size, size);
  loading_->setAlignment(Qt::AlignCenter);
  loading_->setAccessibleName("Loading icon preview");
  picture_->setFlat(true);
  picture_->setIconSize(QSize(size, size));
  picture_->setFixedSize(size, size);
  connect(picture_, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, so a cell without a pick action must check first.
    if (select_) select_();
  });

  auto* stack = new QVBoxLayout(failed_);
  stack->setSpacing(3);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addStretch();
  auto* symbol = new QLabel(failed_);
  symbol->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  auto* cannot = new QLabel("Can't load", failed_);
  QFont small = cannot->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  cannot->setFont(small);
  retry_->setFlat(true);
  for (QWidget* w : {static_cast<QWidget*>(symbol), static_cast<QWidget*>(cannot), static_cast<QWidget*>(retry_)}) {
    stack->addWidget(w, 0, Qt::AlignHCenter);
  }
  stack->addStretch();
  failed_->setToolTip("The icon preview could not be loaded. Retry to try downloading it again.");
  connect(retry_, &QPushButton::clicked, this, [this] {
    ++attempt_;
    start();
  });

  pages_->addWidget(loading_);
  pages_->addWidget(picture_);
  pages_->addWidget(failed_);
  // Connected before the first load, because a load can already have failed when setResult
  // returns, as for a preview that is not https.
  connect(&loader_, &MacIconPreviewLoader::changed, this, &MacIconPreview::showState);
  setResult(result);
}

void MacIconPreview::setResult(const MacIconResult& result) {
  result_ = result;
  attempt_ = 0;
  picture_->setAccessibleName(QString::fromStdString("Select " + result_.name));
  retry_->setAccessibleName(QString::fromStdString("Retry preview for " + result_.name));
  start();
}

void MacIconPreview::start() { loader_.load(result_.preview, attempt_ > 0); }

void MacIconPreview::showState() {
  // Failure is asked first; a null image without a failure means the load is still running.
  if (loader_.failed()) {
    pages_->setCurrentWidget(failed_);
  } else if (loader_.image().isNull()) {
    pages_->setCurrentWidget(loading_);
  } else {
    // The whole picture fits and keeps its shape: in a cell of 64, an image of 128 by 32 becomes
    // 64 by 16.
    const QImage fitted = loader_.image().scaled(size_, size_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture_->setIcon(QPixmap::fromImage(fitted));
    // Without a pick action the preview is only a picture.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents, !select_);
    picture_->setFocusPolicy(select_ ? Qt::StrongFocus : Qt::NoFocus);
    pages_->setCurrentWidget(picture_);
  }
}

QPixmap MacIconPreview::shownPicture() const {
  // The button keeps its old icon while another result loads, so the current page decides, not the
  // icon.
  if (pages_->currentWidget() != picture_) return {};
  return picture_->icon().pixmap(size_, size_);
}

}  // namespace kd
