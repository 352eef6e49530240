/*
 * Builds the controls for Mail's options and keeps them in step with two bindings, the options and
 * the preview mode. A user's action copies the current options, changes the fields of that control
 * and passes them to write(), which stores them, sets the preview mode and calls refresh(). The
 * widgets hold no state of their own: refresh() reads the binding again and sets each control from
 * it.
 */
#include "live/mail/views/MailInspector.h"

#include "artwork/controls/SecondaryCaption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kd {
namespace {

// The slider's steps across 0…1, fine enough to read as continuous.
constexpr int kSliderSteps = 1000;

// The values double as combo box rows and as indexes of kCheckingTitles, so all three must keep
// the same order.
enum class Checking { off, trace, sparkle };
const QString kCheckingTitles[] = {QStringLiteral("Off"), QStringLiteral("Trace"), QStringLiteral("Sparkle")};

// Folds two flags into one row. With fetching off the glints flag is ignored, so fetching = false,
// glints = true still shows Off.
Checking checkingChoice(const MailOptions& options) {
  if (!options.fetching) return Checking::off;
  return options.glints ? Checking::sparkle : Checking::trace;
}

}  // namespace

MailInspector::MailInspector(Binding<MailOptions> options, Binding<QString> preview, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      preview_(std::move(preview)),
      compose_(new QCheckBox(QStringLiteral("Write on the letter while composing"), this)),
      arrival_(new QCheckBox(QStringLiteral("Stack envelopes when unread mail increases"), this)),
      highlightRow_(new QWidget(this)),
      highlight_(new QSlider(Qt::Horizontal, highlightRow_)),
      checking_(new QComboBox(this)),
      checkingCaption_(secondaryCaption(QString(), this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(compose_);
  // clicked comes only from the user, not from setChecked(), so refresh() can set the box without
  // causing a write.
  connect(compose_, &QCheckBox::clicked, this, [this](bool on) {
    MailOptions next = options_.get();
    next.compose = on;
    write(next, on ? QStringLiteral("compose") : QStringLiteral("idle"));
  });

  column->addWidget(arrival_);
  connect(arrival_, &QCheckBox::clicked, this, [this](bool on) {
    MailOptions next = options_.get();
    next.arrival = on;
    write(next, on ? QStringLiteral("arrival") : QStringLiteral("idle"));
  });

  auto* highlight = new QVBoxLayout(highlightRow_);
  highlight->setContentsMargins(0, 0, 0, 0);
  auto* sliderRow = new QHBoxLayout;
  auto* sliderTitle = new QLabel(QStringLiteral("Arrival highlight"), highlightRow_);
  sliderTitle->setBuddy(highlight_);
  highlight_->setAccessibleName(QStringLiteral("Arrival highlight"));
  highlight_->setRange(0, kSliderSteps);
  sliderRow->addWidget(sliderTitle);
  sliderRow->addWidget(highlight_, 1);
  highlight->addLayout(sliderRow);
  // The layout moves the caption into highlightRow_, so it hides together with the slider.
  highlight->addWidget(
      secondaryCaption(QStringLiteral("A warm reflection passes over the envelope as the new mail lands."), this));
  column->addWidget(highlightRow_);
  // Unlike clicked, valueChanged also fires for setValue() in code, which is why refresh() has to
  // block it.
  connect(highlight_, &QSlider::valueChanged, this, [this](int value) {
    MailOptions next = options_.get();
    next.reflection = static_cast<double>(value) / kSliderSteps;
    write(next, QStringLiteral("arrival"));
  });

  auto* checkingRow = new QHBoxLayout;
  auto* checkingTitle = new QLabel(QStringLiteral("While checking for mail"), this);
  checkingTitle->setBuddy(checking_);
  checking_->setAccessibleName(QStringLiteral("While checking for mail"));
  for (const QString& title : kCheckingTitles) checking_->addItem(title);
  checkingRow->addWidget(checkingTitle);
  checkingRow->addWidget(checking_);
  checkingRow->addStretch();
  column->addLayout(checkingRow);
  column->addWidget(checkingCaption_);
  // activated reports a user's choice, not setCurrentIndex(). Off clears both flags, Trace sets
  // fetching alone and Sparkle sets both.
  connect(checking_, &QComboBox::activated, this, [this](int row) {
    const auto choice = static_cast<Checking>(row);
    MailOptions next = options_.get();
    next.fetching = choice != Checking::off;
    next.glints = choice == Checking::sparkle;
    write(next, next.fetching ? QStringLiteral("fetch") : QStringLiteral("idle"));
  });
  column->addStretch();
  // Comes last because it touches every control, and the slider needs its range before it can take
  // the stored value.
  refresh();
}

void MailInspector::refresh() {
  const MailOptions options = options_.get();
  compose_->setChecked(options.compose);
  arrival_->setChecked(options.arrival);
  highlightRow_->setVisible(options.arrival);
  {
    // Showing the stored strength is no change of it.
    const QSignalBlocker quiet(highlight_);
    // Rounds to the nearest step, so that a product just below a whole number does not lose one:
    // 0.3 becomes 300, which the slider's handler turns back into 0.3.
    highlight_->setValue(static_cast<int>(std::lround(options.reflection * kSliderSteps)));
  }
  checking_->setCurrentIndex(static_cast<int>(checkingChoice(options)));
  checkingCaption_->setVisible(options.fetching);
  checkingCaption_->setText(options.glints ? QStringLiteral("Two glints follow the flap seam.")
                                           : QStringLiteral("Light travels along the flap seam."));
}

// The options are stored before the mode changes, so whoever reacts to the mode finds the new
// values. refresh() then reads them back through the binding, which also updates the highlight row
// and the caption.
void MailInspector::write(const MailOptions& options, const QString& mode) {
  options_.set(options);
  preview_.set(mode);
  refresh();
}

}  // namespace kd
