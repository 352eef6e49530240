/*
 * Shows the form for contributing an icon, sends it and remembers the receipt. Two flags carry the
 * state: busy_ while a request runs and sent_ once one has succeeded. Code that changes them or
 * the message calls update() afterwards, which derives the visible and enabled state of the
 * widgets from them. submit() starts the request, and its callback stores the receipt, tells the
 * rewards and ends the busy state.
 */
#include "library/views/ContributionView.h"

#include "settings/AppIconRewards.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace kd {

namespace {

QString joined(const std::vector<std::string>& tags) {
  QStringList list;
  for (const std::string& tag : tags) list << QString::fromStdString(tag);
  return list.join(", ");
}

}  // namespace

// The token is drawn once per dialog, so a retry after a failure sends the same token as the first
// attempt.
ContributionView::ContributionView(QByteArray artwork, const std::vector<std::string>& appTags, const std::string& name,
                                   LibraryService service, UserDefaults& defaults, AppIconRewards& rewards,
                                   QWidget* parent)
    : QDialog(parent),
      data_(std::move(artwork)),
      service_(std::move(service)),
      defaults_(defaults),
      rewards_(rewards),
      token_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      fields_(new QWidget(this)),
      name_(new QLineEdit(QString::fromStdString(name), fields_)),
      designer_(new QLineEdit(fields_)),
      credit_(new QLineEdit(fields_)),
      tags_(new QLineEdit(joined(appTags), fields_)),
      confirmed_(new QCheckBox(fields_)),
      message_(new QLabel(this)),
      close_(new QPushButton("Cancel", this)),
      submit_(new QPushButton("Submit for review", this)) {
  setWindowTitle("Contribute an icon");
  setModal(true);
  setFixedWidth(445);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(14);

  auto* header = new QHBoxLayout;
  const QImage picture = QImage::fromData(data_);
  // Artwork that does not decode just leaves the picture out of the header; data_ is still what
  // gets submitted.
  if (!picture.isNull()) {
    auto* shown = new QLabel(this);
    shown->setPixmap(QPixmap::fromImage(picture.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    header->addWidget(shown);
  }
  auto* title = new QLabel("Contribute an icon", this);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  title->setFont(bold);
  header->addWidget(title, 1);
  column->addLayout(header);

  auto* grid = new QGridLayout(fields_);
  grid->setContentsMargins(0, 0, 0, 0);
  const struct {
    const char* label;
    const char* placeholder;
    QLineEdit* field;
  } rows[] = {{"Icon name", "Name", name_},
              {"Designer", "Public credit", designer_},
              {"Credit link", "https://… (optional)", credit_},
              {"App tags", "Separate tags with commas", tags_}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(r.label, fields_), row, 0);
    r.field->setPlaceholderText(r.placeholder);
    // The row advances after the field is placed, so label and field share it. The four fields
    // take rows 0 to 3, the rights line row 4 and the note row 5.
    grid->addWidget(r.field, row++, 1);
    connect(r.field, &QLineEdit::textChanged, this, &ContributionView::update);
  }
  // The switch's text is long, so it wraps in a label of its own beside the switch.
  const QString rights =
      "I own this artwork and give Kaleidrop permission to distribute it in the shared icon library with the credit "
      "above.";
  confirmed_->setAccessibleName(rights);
  auto* rightsText = new QLabel(rights, fields_);
  rightsText->setWordWrap(true);
  auto* rightsRow = new QHBoxLayout;
  rightsRow->addWidget(confirmed_, 0, Qt::AlignTop);
  rightsRow->addWidget(rightsText, 1);
  grid->addLayout(rightsRow, row++, 0, 1, 2);
  auto* note = new QLabel("Approved artwork, names, links, and tags are public.", fields_);
  QFont caption = note->font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  note->setFont(caption);
  note->setForegroundRole(QPalette::PlaceholderText);
  grid->addWidget(note, row, 0, 1, 2);
  connect(confirmed_, &QCheckBox::toggled, this, &ContributionView::update);
  column->addWidget(fields_);

  message_->setWordWrap(true);
  // Keeps markup in a failure message from being interpreted; it shows as written.
  message_->setTextFormat(Qt::PlainText);
  column->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  buttons->addWidget(submit_);
  submit_->setDefault(true);
  column->addLayout(buttons);
  connect(close_, &QPushButton::clicked, this, &ContributionView::reject);
  connect(submit_, &QPushButton::clicked, this, &ContributionView::submit);
  // Sets the first state: the empty message is hidden, and submitting is disabled because the box
  // is unchecked.
  update();
}

// Stops a request still under way when the dialog is destroyed.
ContributionView::~ContributionView() { cancelLibraryRequest(reply_); }

QString ContributionView::message() const { return message_->text(); }

// The credit link and the tags may stay empty, but a name or designer of blanks alone does not
// count as filled in.
bool ContributionView::submitAllowed() const {
  return !busy_ && !sent_ && confirmed_->isChecked() && !trimBlanks(name_->text().toStdString()).empty() &&
         !trimBlanks(designer_->text().toStdString()).empty();
}

void ContributionView::submit() {
  if (!submitAllowed()) return;
  // Set before the request starts, because the callback clears it; from here until then the dialog
  // refuses to close or submit again.
  busy_ = true;
  update();
  const ContributionFields fields{name_->text().toStdString(), designer_->text().toStdString(),
                                  credit_->text().toStdString(), tags_->text().toStdString()};
  reply_ = submitContribution(service_, data_, fields, token_,
                              [self = QPointer(this)](std::variant<SubmissionReceipt, QString> outcome) {
                                // The pointer turns null when the dialog is destroyed. A late
                                // outcome then touches nothing, and its receipt is not remembered
                                // either.
                                if (!self) return;
                                if (const auto* receipt = std::get_if<SubmissionReceipt>(&outcome)) {
                                  std::vector<std::string> ids;
                                  // The rewards get the ids of the whole remembered list, not just
                                  // the new one, and unlike at seeding they may announce what was
                                  // earned.
                                  for (const SubmissionReceipt& r : rememberSubmission(self->defaults_, *receipt)) {
                                    ids.push_back(r.id);
                                  }
                                  self->rewards_.recordContributions(ids, true);
                                  self->sent_ = true;
                                  self->message_->setText(kContributionSent);
                                } else {
                                  self->message_->setText(std::get<QString>(outcome));
                                }
                                // Cleared on both outcomes. After a failure sent_ is still false,
                                // so the form stays with its text and can be submitted again.
                                self->busy_ = false;
                                self->update();
                              });
}

// Hides QWidget::update() and repaints nothing by itself. The message's own text decides whether
// it is visible, so it has to be set before this call.
void ContributionView::update() {
  fields_->setVisible(!sent_);
  message_->setVisible(!message_->text().isEmpty());
  close_->setText(sent_ ? "Done" : "Cancel");
  close_->setEnabled(!busy_);
  submit_->setVisible(!sent_);
  submit_->setText(busy_ ? "Submitting…" : "Submit for review");
  submit_->setEnabled(submitAllowed());
}

// The Escape key ends up here as well as the Cancel button, so disabling the button would not be
// enough while a request runs.
void ContributionView::reject() {
  if (busy_) return;
  QDialog::reject();
}

// Closing the window arrives here and not at the button, so the busy state is checked again; an
// ignored event leaves the window open.
void ContributionView::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace kd
