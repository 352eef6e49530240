/*
 * Builds an account block out of values it asks its service callbacks for, and keeps the reset
 * countdowns current on a timer. refresh() throws the old block away and lays out a new one. When
 * a reading exists it also creates the limits area, fills it through refreshLimits() and starts
 * the timer. Each tick then runs refreshLimits() alone, which asks for the profile, the reading
 * and the time again, so the header, e-mail, status and buttons stay as they were until the next
 * refresh(). resetText() and percentText() turn the figures into text and depend on nothing but
 * their arguments.
 */
#include "live/ai/views/AccountRow.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/LabelText.h"
#include "live/ai/views/PlatformLabel.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

// A reset exactly at now counts as due, which agrees with resetText(), where zero minutes left
// already reads "Reset due". A limit without a reset is never due.
bool due(const UsageLimit& limit, const QDateTime& now) { return limit.reset && *limit.reset <= now; }

// The colour is set as a palette role and not as a fixed colour, so the label follows a change of
// theme.
QLabel* secondary(const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

}  // namespace

QString resetText(const std::optional<QDateTime>& reset, const QDateTime& now) {
  if (!reset || !reset->isValid()) return "No reset time";
  // Rounding up keeps a reset that is still ahead from reading as zero: 30 seconds give 0.5, which
  // becomes 1 and "in 1m". A reset 90 seconds past gives -1.5, which becomes -1 and so counts as
  // due.
  const double minutes = std::ceil(static_cast<double>(now.msecsTo(*reset)) / 60000.0);
  if (minutes <= 0) return "Reset due";
  // Past a billion years the figure means nothing; the reset counts as unknown.
  if (minutes > 1e15) return "No reset time";
  const auto left = static_cast<long long>(minutes);
  if (left < 60) return QStringLiteral("in %1m").arg(left);
  if (left < 1440) return QStringLiteral("in %1h %2m").arg(left / 60).arg(left % 60);
  // Minutes are dropped from a day upwards. 1500 minutes give 1500 / 1440 = 1 day and a rest of
  // 60, which is 1 hour, so "in 1d 1h".
  return QStringLiteral("in %1d %2h").arg(left / 1440).arg(left % 1440 / 60);
}

QString percentText(double percent) {
  // NaN and the infinities have no whole number to round to, so they show a dash.
  if (!std::isfinite(percent)) return QStringLiteral("—");
  return QString::number(std::llround(percent)) + "%";
}

AccountRow::AccountRow(AccountRowServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Setting the interval does not start the timer; refresh() starts it when there are limits to
  // count down.
  countdown_.setInterval(services_.tick);
  connect(&countdown_, &QTimer::timeout, this, &AccountRow::refreshLimits);
  refresh();
}

// The widgets belong to block_, so deleting it removes the whole old content at once; on the first
// call it is null and the delete does nothing. limits_ lies inside the block and must be cleared
// with it, or a later refreshLimits() would use a destroyed widget.
void AccountRow::refresh() {
  delete block_;
  limits_ = nullptr;
  countdown_.stop();
  block_ = new QWidget(this);
  layout()->addWidget(block_);
  auto* column = new QVBoxLayout(block_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const std::optional<LiveProfile> profile = services_.profile();
  // Without a profile the block stays empty and the timer stays stopped.
  if (!profile) return;

  auto* header = new QHBoxLayout;
  const Product product = services_.product();
  // The mark callback may be unset; a null image then makes the label show its text alone.
  auto* title = new PlatformLabel(product, services_.mark ? services_.mark(product) : QImage(),
                                  QString::fromStdString(services_.displayName(product)) + " account", block_);
  title->setTextStyle(headlineFont(font()), QPalette::WindowText);
  header->addWidget(title);
  header->addStretch(1);
  auto* refresh = new QToolButton(block_);
  refresh->setAutoRaise(true);
  refresh->setIcon(QIcon::fromTheme("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)));
  refresh->setToolTip("Refresh native usage");
  refresh->setAccessibleName("Refresh native usage");
  connect(refresh, &QToolButton::clicked, this, [this] { services_.refresh(); });
  header->addWidget(refresh);
  column->addLayout(header);

  if (const std::optional<Reading> reading = services_.reading(profile->id)) {
    if (reading->email) {
      auto* email = secondary(QString::fromStdString(*reading->email), calloutFont(font()), block_);
      email->setTextInteractionFlags(Qt::TextSelectableByMouse);
      column->addWidget(email);
    }
    // limits_ has to exist before refreshLimits() is called, since that method returns early while
    // it is null.
    limits_ = new QWidget(block_);
    column->addWidget(limits_);
    refreshLimits();
    countdown_.start();
  }
  if (const std::optional<std::string> status = services_.status(profile->id)) {
    column->addWidget(secondary(QString::fromStdString(*status), captionFont(font()), block_));
  }
  const auto button = [this](const QString& text, auto action) {
    auto* pushed = new QPushButton(text, block_);
    // The profile is asked for again at the click, so the action gets the profile as it is then
    // and not as it was when the button was built. If none is selected any more, the click does
    // nothing.
    connect(pushed, &QPushButton::clicked, this, [this, action] {
      if (const std::optional<LiveProfile> selected = services_.profile()) action(*selected);
    });
    return pushed;
  };
  // A chat profile gets neither usage button, even when connected() would say yes for it.
  if (profile->product != Product::chat) {
    auto* usage = new QHBoxLayout;
    usage->addWidget(button("Connect usage…", services_.connect));
    if (services_.connected(*profile)) usage->addWidget(button("Disconnect", services_.disconnect));
    usage->addStretch(1);
    column->addLayout(usage);
  }
  // A push button reads a single & as a shortcut mark, so the name passes through labelText()
  // first; "Cursor R&D" is such a name.
  column->addWidget(button(labelText("Open " + profile->name), services_.open), 0, Qt::AlignLeft);
}

// Runs from refresh() and from each tick. If the profile or its reading has gone in the meantime,
// it returns before touching the grid, and the last rows stay until refresh() runs.
void AccountRow::refreshLimits() {
  const std::optional<LiveProfile> profile = services_.profile();
  const std::optional<Reading> reading = profile ? services_.reading(profile->id) : std::nullopt;
  if (limits_ == nullptr || !reading) return;
  qDeleteAll(limits_->children());
  auto* grid = new QGridLayout(limits_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  grid->setColumnStretch(1, 1);
  // The time is taken once for the whole pass, so the dimmed bar, the dash and the reset text of a
  // row cannot disagree about whether the reset is due.
  const QDateTime now = services_.now();
  const QFont caption = captionFont(font());
  int row = 0;
  for (const UsageLimit& limit : reading->limits) {
    auto* name = new QWidget(limits_);
    auto* names = new QVBoxLayout(name);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    auto* title = new QLabel(QString::fromStdString(limit.name), name);
    title->setFont(caption);
    names->addWidget(title);
    if (limit.countText)
      names->addWidget(secondary(QString::fromStdString(*limit.countText), scaledFont(caption, 11.0 / 12.0), name));
    name->setToolTip(QString::fromStdString(limit.name));
    grid->addWidget(name, row, 0);

    auto* bar = new QProgressBar(limits_);
    // The bar counts tenths of a percent: 42.5 becomes 425 of 1000. Values outside 0 to 100 are
    // clamped, and a value that is not finite leaves the bar empty.
    bar->setRange(0, 1000);
    bar->setValue(
        std::isfinite(limit.percent) ? static_cast<int>(std::lround(std::clamp(limit.percent, 0.0, 100.0) * 10)) : 0);
    bar->setTextVisible(false);
    bar->setMinimumWidth(32);
    bar->setMaximumHeight(6);
    const bool isDue = due(limit, now);
    // Once the reset is reached, the percentage last read is no longer presented as current: the
    // bar fades and the figure gives way to a dash. The bar takes ownership of the effect.
    if (isDue) {
      auto* dim = new QGraphicsOpacityEffect(bar);
      dim->setOpacity(0.35);
      bar->setGraphicsEffect(dim);
    }
    grid->addWidget(bar, row, 1);

    auto* percent = new QLabel(isDue ? QStringLiteral("—") : percentText(limit.percent), limits_);
    percent->setFont(caption);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(percent, row, 2);

    auto* reset = secondary(resetText(limit.reset, now), caption, limits_);
    // The tooltip gives the moment itself in the user's locale, next to the rounded time left in
    // the label.
    reset->setToolTip(limit.reset ? QLocale().toString(*limit.reset, QLocale::ShortFormat) : "Reset time unavailable");
    grid->addWidget(reset, row, 3);
    ++row;
  }
}

}  // namespace kd
