/*
 * Shows the two pages of a gallery submission, the form and the thanks, as a mirror of the card
 * editor, which holds all of the submission's state. What the user types, ticks or clicks goes to
 * the editor; its changed signal then runs render(), which copies the editor's values back into
 * the widgets and picks the page. Because that loop runs both ways, each write in render() has to
 * avoid being taken for a new user edit. The editor is held by reference and must outlive the
 * sheet.
 */
#include "sharing/views/GallerySubmissionSheet.h"

#include "artwork/controls/symbols/ControlSymbols.h"
#include "sharing/views/CardTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kd::sharing {

namespace {

constexpr int kRowSpacing = 13;
constexpr int kMargin = 22;
constexpr int kWidth = 400;

QVBoxLayout* column(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(kRowSpacing);
  return layout;
}

// The placeholder doubles as the accessible name, since it disappears from view once the field has
// text. The field has no parent until the page's layout takes it.
QLineEdit* field(const QString& placeholder) {
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(placeholder);
  edit->setAccessibleName(placeholder);
  return edit;
}

QLabel* wrapped(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

GallerySubmissionSheet::GallerySubmissionSheet(CreationCardEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
  setWindowModality(Qt::WindowModal);
  setWindowTitle("Submit to Vitrinelle");
  setFixedWidth(kWidth);
  pages_ = new QStackedLayout(this);

  form_ = new QWidget;
  QVBoxLayout* form = column(form_);
  form->addWidget(titleLabel("Submit to Vitrinelle", QFont::DemiBold));
  // Empty here; render() fills it from the editor.
  intro_ = wrapped({});
  form->addWidget(intro_);
  title_ = field("Title");
  name_ = field("Public name (optional)");
  link_ = field("Social profile link (optional)");
  for (QLineEdit* each : {title_, name_, link_}) form->addWidget(each);
  // A check box does not wrap its text: the sentence sits beside it in a wrapping label.
  const QString consent = "You may feature this card in Vitrinelle on the website and in Kaleidrop.";
  consent_ = new QCheckBox;
  // The box carries no text of its own, so without this a screen reader would have nothing to
  // announce for it.
  consent_->setAccessibleName(consent);
  auto* consentText = wrapped(consent);
  consentText->setBuddy(consent_);
  auto* consentRow = new QHBoxLayout;
  consentRow->addWidget(consent_, 0, Qt::AlignTop);
  consentRow->addWidget(consentText, 1);
  form->addLayout(consentRow);
  auto* statusRow = new QHBoxLayout;
  spinner_ = new QProgressBar;
  // An empty range turns the bar into a busy indicator with no percentage.
  spinner_->setRange(0, 0);
  spinner_->setFixedSize(16, 16);
  spinner_->setTextVisible(false);
  status_ = new QLabel;
  status_->setFont(captionFont(status_->font()));
  status_->setWordWrap(true);
  statusRow->addWidget(spinner_);
  statusRow->addWidget(status_, 1);
  form->addLayout(statusRow);
  auto* buttons = new QHBoxLayout;
  cancel_ = new QPushButton("Cancel");
  upload_ = new QPushButton("Upload for review");
  upload_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  buttons->addWidget(upload_);
  form->addLayout(buttons);
  pages_->addWidget(form_);

  received_ = new QWidget;
  QVBoxLayout* thanks = column(received_);
  auto* heading = new QHBoxLayout;
  auto* check = new QLabel;
  check->setPixmap(symbolPixmap(ControlSymbol::checkmarkCircleFill, QColor(0x34, 0xc7, 0x59), 22, devicePixelRatioF()));
  heading->addWidget(check);
  heading->addWidget(titleLabel("Submitted to Vitrinelle", QFont::DemiBold), 1);
  thanks->addLayout(heading);
  thanks->addWidget(wrapped("Thanks for sharing your creation. It’s been submitted for review."));
  QLabel* explore =
      wrapped("Sharing earns app icons for Kaleidrop. Explore your collection in Settings → General → App icon.");
  explore->setFont(calloutFont(explore->font()));
  explore->setForegroundRole(QPalette::PlaceholderText);
  thanks->addWidget(explore);
  auto* doneRow = new QHBoxLayout;
  auto* done = new QPushButton("Done");
  done->setDefault(true);
  doneRow->addStretch();
  doneRow->addWidget(done);
  thanks->addLayout(doneRow);
  pages_->addWidget(received_);

  // textEdited fires for the user's edits but not for setText(), so the texts written by render()
  // do not come back to the editor as edits.
  connect(title_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.setGalleryTitle(text.toStdString()); });
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.setPublicName(text.toStdString()); });
  connect(link_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.setSocialLink(text.toStdString()); });
  // Unlike textEdited, toggled also fires for setChecked(), which is why render() blocks this
  // box's signals.
  connect(consent_, &QCheckBox::toggled, this, [this](bool on) { editor_.setPermission(on); });
  connect(cancel_, &QPushButton::clicked, this, [this] { editor_.cancelSubmission(); });
  connect(upload_, &QPushButton::clicked, this, [this] { editor_.exportTo(ExportTarget::gallery); });
  connect(done, &QPushButton::clicked, this, [this] { editor_.setSubmitting(false); });
  connect(&editor_, &CreationCardEditor::changed, this, &GallerySubmissionSheet::render);
  // Must come last: render() touches nearly every widget made above, and nothing has been filled
  // from the editor before it.
  render();
}

// Escape and the window's close button both arrive here. QDialog::reject() is not called, so this
// method does not hide the sheet itself: it only changes the editor's state, in the same way as
// Done on the thanks page and Cancel on the form. While an export runs it does nothing, and
// QDialog then ignores the close.
void GallerySubmissionSheet::reject() {
  if (editor_.exporting()) return;
  if (editor_.submissionReceived()) {
    editor_.setSubmitting(false);
  } else {
    editor_.cancelSubmission();
  }
}

void GallerySubmissionSheet::render() {
  const bool received = editor_.submissionReceived();
  pages_->setCurrentWidget(received ? received_ : form_);
  const bool running = editor_.progress().has_value();
  intro_->setText(QString::fromStdString(editor_.submissionIntro()));
  // Writes only a text that differs, because setText() moves the cursor to the end and clears the
  // undo history. If "Cad" becomes "Card" by typing in the middle and the editor reports the same
  // "Card" back, the cursor stays after the "r".
  const auto showText = [](QLineEdit* edit, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (edit->text() != shown) edit->setText(shown);
  };
  showText(title_, editor_.galleryTitle());
  showText(name_, editor_.publicName());
  showText(link_, editor_.socialLink());
  link_->setVisible(editor_.showsSocialLink());
  {
    // setChecked() would otherwise emit toggled and call setPermission() from inside render(). The
    // braces end the blocking right after the write.
    const QSignalBlocker quiet(consent_);
    consent_->setChecked(editor_.permission());
  }
  // The list's type is spelled out because the pointers are of different classes and no common
  // type could be deduced. The upload button is left out: canUpload() alone decides for it.
  for (QWidget* each : std::initializer_list<QWidget*>{title_, name_, link_, consent_, cancel_}) {
    each->setEnabled(!running);
  }
  upload_->setEnabled(editor_.canUpload());
  spinner_->setVisible(running);
  // One label serves both progress and failure. Clearing the style sheet keeps the red of an
  // earlier error off the progress text.
  if (running) {
    status_->setText(QString::fromStdString(editor_.submissionStatus()));
    status_->setStyleSheet({});
  } else {
    status_->setText(QString::fromStdString(editor_.error()));
    status_->setStyleSheet(editor_.error().empty() ? QString() : "color: #e0443e;");
  }
  // A hidden label takes no room in the row, whereas an empty one would still claim a line.
  status_->setVisible(!status_->text().isEmpty());
  // The width is fixed, so only the height follows the changed texts and the link field's
  // visibility.
  adjustSize();
}

}  // namespace kd::sharing
