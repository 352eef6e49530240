/*
 * Shows the dashboard's web page and keeps the header and connect button in step with it. A timer
 * runs guide(), which asks the dashboard for a snapshot and picks the texts from the answer;
 * confirmAccount() takes a snapshot of its own before it marks the dashboard connected, calls the
 * completion and closes. Snapshots answer through callbacks, so both methods hold a guarded
 * pointer and compare the generation stored at construction, and drop an answer when either no
 * longer holds.
 */
#include "live/ai/web/UsageConnectWindow.h"

#include "json/EnumCases.h"
#include "live/ai/web/UsageConnectButton.h"
#include "live/ai/web/UsageHosts.h"
#include "live/ai/web/WebUsageDashboard.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cmath>

namespace kd {
namespace {

QString raw(Product product) {
  const std::string_view text = rawValue(product);
  // A string view need not end in a zero byte, so the length is passed along.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where the page shows the usage meters, or is about to.
bool onUsagePage(const QUrl& url) {
  return url.path().contains("usage") || url.fragment() == "settings/usage" || url.path() == "/dashboard/spending";
}

// The locale's short time, hours and minutes only: some locales add the seconds.
QString shortTime(const QLocale& locale) {
  // For example, "HH:mm:ss" becomes "HH:mm".
  return locale.timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"));
}

}  // namespace

UsageConnectWindow::UsageConnectWindow(WebUsageDashboard& dashboard, QString name, const QUrl& app)
    : dashboard_(dashboard),
      name_(std::move(name)),
      generation_(dashboard.generation()),
      instruction_(new QLabel(this)),
      feedback_(new QLabel(this)),
      host_(new QLabel(this)),
      open_(new QPushButton(dashboard.product() == Product::cursor ? "Open Spending" : "Open Usage", this)),
      confirm_(new UsageConnectButton(this)),
      view_(new QWebEngineView(this)) {
  // Closing deletes the window, which is why the snapshot callbacks hold a QPointer instead of
  // using this directly.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  setWindowTitle("Connect usage");
  resize(900, 680);
  setMinimumSize(760, 460);

  auto* icon = new QLabel(this);
  icon->setFixedSize(40, 40);
  if (dashboard.services_.appIcon) {
    // The image is requested in device pixels, 80 at a ratio of 2, and scaled into the 40-pixel
    // label so that it stays sharp.
    icon->setPixmap(QPixmap::fromImage(dashboard.services_.appIcon(app, qRound(40 * devicePixelRatioF()))));
    icon->setScaledContents(true);
  }
  icon->setAccessibleName({});

  QFont heading = instruction_->font();
  heading.setPointSizeF(19);
  heading.setWeight(QFont::DemiBold);
  instruction_->setFont(heading);
  feedback_->setForegroundRole(QPalette::PlaceholderText);
  host_->setForegroundRole(QPalette::PlaceholderText);
  host_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(instruction_);
  texts->addWidget(feedback_);

  confirm_->setText("Connect account");
  confirm_->setAccessibleName("Connect " + name_);
  // Stays off until guide() has seen a valid reading.
  confirm_->setEnabled(false);
  QObject::connect(open_, &QPushButton::clicked, this, &UsageConnectWindow::openUsage);
  QObject::connect(confirm_, &QPushButton::clicked, this, &UsageConnectWindow::confirmAccount);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->addWidget(icon);
  header->addLayout(texts);
  header->addStretch(1);
  header->addWidget(open_);
  header->addWidget(confirm_);

  view_->setPage(dashboard.page());
  auto* content = new QVBoxLayout(this);
  content->setSpacing(10);
  content->setContentsMargins(16, 16, 16, 12);
  content->addLayout(header);
  content->addWidget(host_);
  content->addWidget(view_, 1);

  showSignIn();
  showHost(dashboard.dashboard().host());
  guidance_.setInterval(dashboard.services_.guidance);
  QObject::connect(&guidance_, &QTimer::timeout, this, &UsageConnectWindow::guide);
}

UsageConnectWindow::~UsageConnectWindow() {
  // The page outlives the window: it goes on serving the background readings.
  view_->setPage(nullptr);
}

void UsageConnectWindow::open() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  raise();
  activateWindow();
  guidance_.start();
  // The first pass runs at once, so the header does not wait for a whole interval.
  guide();
}

void UsageConnectWindow::showHost(const QString& host) { host_->setText(host); }

void UsageConnectWindow::showSignIn() {
  instruction_->setText("Sign in to " + raw(dashboard_.product()));
  feedback_->setText("Use the account you want to show on " + name_ + ".");
}

void UsageConnectWindow::openUsage() { dashboard_.loadDashboard(); }

void UsageConnectWindow::guide() {
  // A signed-out dashboard has no page.
  if (dashboard_.generation() != generation_ || !dashboard_.page()) return;
  const QUrl url = dashboard_.page()->url();
  // While a page loads, the header keeps its last texts.
  if (dashboard_.loading() || url.isEmpty()) return;
  QPointer<UsageConnectWindow> self(this);
  // The address is copied here, so the branches below judge the page the snapshot was asked for,
  // even if the view has moved on by the time the answer comes.
  dashboard_.snapshot([self, url](std::optional<Reading> reading) {
    if (!self || self->dashboard_.generation() != self->generation_) return;
    const bool valid = reading && reading->valid();
    self->confirm_->setEnabled(valid);
    self->open_->setVisible(!valid);
    if (valid) {
      const QString cursor = self->dashboard_.product() == Product::cursor ? "Cursor Models · " : "";
      const QLocale locale;
      self->instruction_->setText(self->name_);
      // llround rounds halves away from zero, so 37.5 shows as 38%.
      self->feedback_->setText(cursor + QString::number(std::llround(*reading->percent)) + "% used · Resets " +
                               locale.toString(reading->reset->date(), QLocale::ShortFormat) + " " +
                               locale.toString(reading->reset->time(), shortTime(locale)));
    } else if (self->dashboard_.product() == Product::claude && url.host() == kClaudeUsageHost &&
               url.path() == "/new" && !url.hasFragment() && !self->reloaded_) {
      // Signing in lands on a new chat; the usage page is one load away.
      self->reloaded_ = true;
      // The flag is already set, so a second landing on "/new" falls through to the sign-in text.
      // A usage page that keeps redirecting there cannot cause endless loads.
      self->dashboard_.loadDashboard();
    } else if (onUsagePage(url)) {
      self->instruction_->setText("Reading your usage…");
      self->feedback_->setText("Looking for your percentage and reset time on this page.");
    } else {
      self->showSignIn();
    }
  });
}

void UsageConnectWindow::confirmAccount() {
  QPointer<UsageConnectWindow> self(this);
  // Read afresh, because the page may have changed since guide() enabled the button.
  dashboard_.snapshot([self](std::optional<Reading> reading) {
    if (!self || self->dashboard_.generation() != self->generation_) return;
    // No reading at all and a reading that is not valid get different texts. Both leave the window
    // open, so the user can try again.
    if (!reading) {
      self->feedback_->setText("Open the usage dashboard and wait for its usage figures to appear.");
      return;
    }
    if (!reading->valid()) {
      self->feedback_->setText("Couldn’t read the main percentage and reset time. Check the usage page.");
      return;
    }
    self->dashboard_.setConnected(true);
    // The completion is called through a copy, so replacing the dashboard's own during the call
    // does not destroy the function that is running.
    if (const auto completion = self->dashboard_.completion_) completion(*reading);
    self->close();
  });
}

void UsageConnectWindow::closeEvent(QCloseEvent* event) {
  // Deletion on close happens later, from the event loop; stopping the timer keeps guide() from
  // running in between.
  guidance_.stop();
  dashboard_.windowClosed();
  QWidget::closeEvent(event);
}

}  // namespace kd
