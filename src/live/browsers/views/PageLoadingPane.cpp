/*
 * Lays out the switch, its explanation and the preview button once, then lets setApp() fill in the
 * values and add or remove the live icon's status below them. The constructor ends with setApp(),
 * so first display and later updates share one path. The button and switch pass on app_ as it is
 * when pressed, so they act on the app last given to setApp().
 */
#include "live/browsers/views/PageLoadingPane.h"

#include "artwork/controls/ControlFonts.h"
#include "records/StandardPath.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kd {

PageLoadingPane::PageLoadingPane(const LocalApp& app, PageLoadingActions actions, QWidget* parent)
    : QWidget(parent), app_(app), actions_(std::move(actions)), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(7);
  toggle_ = new QCheckBox("Spin while a page loads", this);
  connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
    if (actions_.setSpin) actions_.setSpin(on, app_);
  });
  layout_->addWidget(toggle_);
  auto* about = new QLabel("The three colored vanes turn around the blue center while Chrome loads a page.", this);
  about->setFont(calloutFont(about->font()));
  about->setForegroundRole(QPalette::PlaceholderText);
  about->setWordWrap(true);
  layout_->addWidget(about);
  auto* preview = new QPushButton("Preview a page load", this);
  connect(preview, &QPushButton::clicked, this, [this] {
    if (actions_.preview) actions_.preview(app_);
  });
  layout_->addWidget(preview, 0, Qt::AlignLeft);
  setApp(app);
}

void PageLoadingPane::setApp(const LocalApp& app) {
  app_ = app;
  {
    // Without the blocker, setChecked() would emit toggled and report the stored value to setSpin
    // as if the user had chosen it.
    const QSignalBlocker quiet(toggle_);
    toggle_->setChecked(app.chromeSpin == true);
  }
  ChromeLiveIcon* live = actions_.live ? actions_.live() : nullptr;
  // The status belongs to this app only while the live icon follows its Chrome.
  if (live && (app.chromeSpin != true || live->chromeURL() != QUrl::fromLocalFile(standardPath(app.url)))) {
    live = nullptr;
  }
  // The second test covers an icon that was destroyed: statusOf_ then reads null just like live,
  // yet the old status widget still exists and has to be deleted.
  if (live == statusOf_.data() && (status_ != nullptr) == (live != nullptr)) return;
  delete status_;
  status_ = live ? new ChromeConnectionStatus(*live, actions_.status, this) : nullptr;
  statusOf_ = live;
  if (status_) layout_->addWidget(status_);
}

}  // namespace kd
