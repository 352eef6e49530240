#include "app/DockGallery.h"

#include "platform/PlaceholderHost.h"
#include "platform/desktop/SharedGlContext.h"
#include "sharing/GallerySubmission.h"

#include "app/AppLog.h"

#include <QChildEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <unistd.h>

namespace kd {

namespace {

const QColor kBackground(23, 21, 28);

// The window's dark scheme.
QPalette darkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(30, 30, 30));
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Button, QColor(60, 60, 60));
  palette.setColor(QPalette::ButtonText, Qt::white);
  palette.setColor(QPalette::Base, QColor(30, 30, 30));
  palette.setColor(QPalette::Text, Qt::white);
  return palette;
}

// The web engine's sandbox refuses to start for root and ends the whole process with
// it; as root the page loads only once the user has turned the sandbox off.
bool webEngineCanStart() {
  if (::geteuid() != 0) return true;
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return true;
  if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")) return true;
  qCWarning(appLog, "Kaleidrop runs as root: the gallery needs QTWEBENGINE_DISABLE_SANDBOX=1.");
  return false;
}

bool isUserInput(QEvent::Type type) {
  return type == QEvent::MouseButtonRelease || type == QEvent::KeyPress || type == QEvent::TouchEnd;
}

}  // namespace

DockGallery::DockGallery(std::optional<QUrl> url, GalleryPage::OpenUrl openExternally,
                         std::chrono::milliseconds loadTimeout, QWidget* parent)
    : QWidget(parent),
      url_(std::move(url)),
      openExternally_(std::move(openExternally)),
      loadTimeout_(loadTimeout),
      layout_(new QGridLayout(this)),
      panel_(new QWidget(this)) {
  setMinimumSize(450, 350);
  setPalette(darkPalette());
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, kBackground);
  setPalette(background);

  layout_->setContentsMargins(0, 0, 0, 0);
  panel_->setAutoFillBackground(true);
  panel_->setPalette(darkPalette());
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setSpacing(12);
  panelLayout->addStretch();
  auto* message = new QLabel("Vitrinelle couldn’t load.", panel_);
  QFont headline = message->font();
  headline.setBold(true);
  message->setFont(headline);
  panelLayout->addWidget(message, 0, Qt::AlignHCenter);
  // The address this build carries is a placeholder: no retry can reach it.
  if (url_ && platform::isPlaceholderHost(*url_)) {
    url_.reset();
    panelLayout->addWidget(new QLabel(QString::fromUtf8(sharing::kGalleryUnavailable.data(),
                                                        static_cast<qsizetype>(sharing::kGalleryUnavailable.size())),
                                      panel_),
                           0, Qt::AlignHCenter);
  } else {
    auto* retry = new QPushButton("Try again", panel_);
    connect(retry, &QPushButton::clicked, this, &DockGallery::tryAgain);
    panelLayout->addWidget(retry, 0, Qt::AlignHCenter);
  }
  panelLayout->addStretch();
  // The panel lies over the page in the same cell.
  layout_->addWidget(panel_, 0, 0);
  panel_->hide();

  buildPage();
}

void DockGallery::tryAgain() {
  setFailed(false);
  ++attempt_;
  buildPage();
}

void DockGallery::buildPage() {
  delete view_;
  if (!url_ || !webEngineCanStart()) {
    setFailed(true);
    return;
  }
  platform::makeSharedGlContext();
  view_ = new QWebEngineView(this);
  view_->installEventFilter(this);
  page_ = new GalleryPage(*url_, openExternally_, loadTimeout_, view_);
  connect(page_, &GalleryPage::failed, this, [this] { setFailed(true); });
  view_->setPage(page_);
  layout_->addWidget(view_, 0, 0);
  panel_->raise();
}

void DockGallery::setFailed(bool failed) {
  if (failed == failed_) return;
  failed_ = failed;
  panel_->setVisible(failed);
  panel_->raise();
  emit failedChanged(failed);
}

bool DockGallery::eventFilter(QObject* watched, QEvent* event) {
  // The view draws the page in a child widget, replaced when the page's process
  // changes; the user's input reaches that child, not the view.
  if (event->type() == QEvent::ChildAdded) {
    static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
  } else if (isUserInput(event->type()) && page_) {
    page_->noteUserInput();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kd
