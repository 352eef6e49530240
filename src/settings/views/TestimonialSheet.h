// The sheet in which the user writes a short testimonial, says whether and under which
// name it may be published, and opens it as an e-mail draft to the maker or copies it.
// Nothing is saved: each sheet starts empty.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kd {

// The e-mail body: the trimmed quote, then either the private sentence or the
// publication lines, paragraphs separated by one empty line.
QString testimonialMessage(const QString& quote, bool allowsPublication, const QString& credit, const QString& profile);

// The draft's address: `recipient`, the subject and `body`, every reserved character
// of subject and body percent-encoded so that the body arrives whole.
QUrl testimonialDraftUrl(const QString& recipient, const QString& subject, const QString& body);

class TestimonialSheet : public QDialog {
  Q_OBJECT
 public:
  explicit TestimonialSheet(QString supportAddress, QWidget* parent = nullptr);

  QString message() const;
  QString notice() const;

  // Puts the message on the clipboard.
  void copy();
  // Opens the message as a draft in the user's mail application, or says to copy it
  // when nothing takes mail addresses.
  void openDraft();

 private:
  void refresh();
  void setNotice(const QString& text);

  QString supportAddress_;
  QPlainTextEdit* quote_;
  QCheckBox* allowsPublication_;
  QLineEdit* credit_;
  QLineEdit* profile_;
  QLabel* notice_;
  QPushButton* copy_;
  QPushButton* draft_;
};

}  // namespace kd
