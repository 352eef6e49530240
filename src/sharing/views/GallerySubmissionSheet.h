// The gallery submission form over the card editor: title, optional public name and
// link, the consent, the upload's progress, and the thanks once the gallery confirms.
// It cannot be closed while the card renders or uploads.
#pragma once

#include "sharing/CreationCardEditor.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace kd::sharing {

class GallerySubmissionSheet : public QDialog {
  Q_OBJECT
 public:
  GallerySubmissionSheet(CreationCardEditor& editor, QWidget* parent);

  QLineEdit* titleField() const { return title_; }
  QLineEdit* nameField() const { return name_; }
  QLineEdit* linkField() const { return link_; }
  QCheckBox* consent() const { return consent_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* uploadButton() const { return upload_; }
  QLabel* status() const { return status_; }

 public slots:
  void reject() override;

 private:
  void render();

  CreationCardEditor& editor_;
  QStackedLayout* pages_;
  QWidget* form_;
  QWidget* received_;
  QLabel* intro_;
  QLineEdit* title_;
  QLineEdit* name_;
  QLineEdit* link_;
  QCheckBox* consent_;
  QProgressBar* spinner_;
  QLabel* status_;
  QPushButton* cancel_;
  QPushButton* upload_;
};

}  // namespace kd::sharing
