/*
 * Turns a few form fields into a plain-text message that leaves either through the clipboard or as
 * a mailto link. Both ways read the message afresh from the fields, so no copy of it can fall
 * behind the typing. Edits to the quote, the publication box and the public name run one refresh,
 * which decides what is visible and enabled. The text and link builders are free functions that
 * depend on their arguments alone.
 */
#include "settings/views/TestimonialSheet.h"

#include "settings/views/SettingsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kd {

// Credit and profile are ignored without permission to publish, even when they hold text. With
// permission, a credit of "  Sam " gives "Credit me as Sam.", while one of blanks alone asks for
// anonymous credit.
QString testimonialMessage(const QString& quote, bool allowsPublication, const QString& credit,
                           const QString& profile) {
  const QString text = quote.trimmed();
  if (!allowsPublication) {
    return text + "\n\nFor Torvind privately. Please keep this off the website and out of the app.";
  }
  const QString name = credit.trimmed();
  const QString link = profile.trimmed();
  QStringList lines{text, "You may publish this quote on the Kaleidrop website and in the app."};
  lines << (name.isEmpty() ? QString("Credit me anonymously.") : "Credit me as " + name + ".");
  // A link is added only beside a name, so an anonymous quote does not carry a profile that would
  // identify its writer.
  if (!name.isEmpty() && !link.isEmpty()) lines << "Link my credit to " + link;
  return lines.join("\n\n");
}

// The "@" of the recipient stays readable, while "A+B & C" in the subject or body becomes
// "A%2BB%20%26%20C". Line breaks are encoded too, which keeps the paragraphs apart in the draft.
QUrl testimonialDraftUrl(const QString& recipient, const QString& subject, const QString& body) {
  // Encoded by hand: a query builder leaves "+" and "&" readable, and mail programs
  // would take them for a space and a new field.
  return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(recipient, "@") + "?subject=" +
                               QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(body),
                           QUrl::StrictMode);
}

TestimonialSheet::TestimonialSheet(QString supportAddress, QWidget* parent)
    : QDialog(parent), supportAddress_(std::move(supportAddress)) {
  setWindowTitle("Write a testimonial");
  setWindowModality(Qt::WindowModal);
  setFixedWidth(450);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(24, 24, 24, 24);
  stack->setSpacing(14);

  auto* title = new QLabel("Write a testimonial");
  QFont titleFont = title->font();
  titleFont.setPixelSize(22);
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  stack->addWidget(title);
  auto* prompt = new QLabel("How have you made your Dock your own? A couple of lines in your own words is plenty.");
  prompt->setWordWrap(true);
  stack->addWidget(prompt);

  quote_ = new QPlainTextEdit;
  quote_->setFixedHeight(94);
  quote_->setAccessibleName("Your experience");
  // Tab moves on to the next field instead of typing a tab character into the quote.
  quote_->setTabChangesFocus(true);
  stack->addWidget(quote_);

  allowsPublication_ = new QCheckBox("Torvind may quote me on the Kaleidrop website and in the app.");
  stack->addWidget(allowsPublication_);
  credit_ = new QLineEdit;
  credit_->setPlaceholderText("Public name (optional)");
  stack->addWidget(credit_);
  profile_ = new QLineEdit;
  profile_->setPlaceholderText("Social profile link (optional)");
  stack->addWidget(profile_);

  stack->addWidget(calloutText("Review your message in your email app before sending it to " + supportAddress_ + "."));
  notice_ = new QLabel;
  notice_->setWordWrap(true);
  QFont noticeFont = notice_->font();
  // Scales the default font instead of fixing a size: 13 points become 12.
  noticeFont.setPointSizeF(noticeFont.pointSizeF() * 12.0 / 13.0);
  notice_->setFont(noticeFont);
  stack->addWidget(notice_);

  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton("Cancel");
  // Push buttons in a QDialog are auto-default unless told otherwise, and would take over the
  // Enter key when focused. Turning this off here and on Copy leaves Enter to the draft button.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  buttons->addStretch();
  copy_ = new QPushButton("Copy");
  copy_->setAutoDefault(false);
  connect(copy_, &QPushButton::clicked, this, &TestimonialSheet::copy);
  buttons->addWidget(copy_);
  draft_ = new QPushButton("Open email draft…");
  draft_->setDefault(true);
  connect(draft_, &QPushButton::clicked, this, &TestimonialSheet::openDraft);
  buttons->addWidget(draft_);
  stack->addLayout(buttons);

  // The profile field is not connected, because its text changes neither visibility nor which
  // buttons are enabled.
  connect(quote_, &QPlainTextEdit::textChanged, this, &TestimonialSheet::refresh);
  connect(allowsPublication_, &QCheckBox::toggled, this, &TestimonialSheet::refresh);
  connect(credit_, &QLineEdit::textChanged, this, &TestimonialSheet::refresh);
  // No signal has fired yet, so this first call sets the starting state: both credit fields
  // hidden, and Copy and the draft button disabled.
  refresh();
  setNotice({});
}

// Hidden fields are passed along with their kept text; testimonialMessage decides what may appear.
QString TestimonialSheet::message() const {
  return testimonialMessage(quote_->toPlainText(), allowsPublication_->isChecked(), credit_->text(), profile_->text());
}

QString TestimonialSheet::notice() const { return notice_->text(); }

void TestimonialSheet::copy() {
  QApplication::clipboard()->setText(message());
  setNotice("Copied for email.");
}

void TestimonialSheet::openDraft() {
  // A direct call does not pass through the button, so the button's enabled state is checked here
  // to refuse an empty quote.
  if (!draft_->isEnabled()) return;
  const QString subject = allowsPublication_->isChecked() ? "Kaleidrop testimonial" : "Private Kaleidrop feedback";
  // False means that the link could not be handed over. Success says nothing about whether the
  // mail is sent, so it sets no notice.
  if (!QDesktopServices::openUrl(testimonialDraftUrl(supportAddress_, subject, message()))) {
    setNotice("Use Copy to send your message from your preferred email app.");
  }
}

void TestimonialSheet::refresh() {
  const bool publishing = allowsPublication_->isChecked();
  // Hidden fields keep what was typed, for when publication is turned on again.
  credit_->setVisible(publishing);
  // The name is trimmed as in testimonialMessage, so the link field shows only when its text could
  // be used.
  profile_->setVisible(publishing && !credit_->text().trimmed().isEmpty());
  const bool hasQuote = !quote_->toPlainText().trimmed().isEmpty();
  copy_->setEnabled(hasQuote);
  draft_->setEnabled(hasQuote);
  // Showing or hiding fields changes the height needed; the width stays at the fixed 450.
  adjustSize();
}

void TestimonialSheet::setNotice(const QString& text) {
  notice_->setText(text);
  // An empty notice is hidden, so that the layout reserves no line for it.
  notice_->setVisible(!text.isEmpty());
}

}  // namespace kd
