// The share card editor as the user sees it: a header with "Done", the live preview
// beside the card's controls, and a footer that saves, passes on or submits the card.
// It shows the state of a `CreationCardEditor` and writes every choice back to it.
#pragma once

#include "sharing/CreationCardEditor.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace kd {
class PaintPicker;
class SegmentedPicker;
}  // namespace kd

namespace kd::sharing {

class BackdropSwatch;
class CardPreviewPane;
class GallerySubmissionSheet;

class CreationCardView : public QWidget {
  Q_OBJECT
 public:
  // `dismiss` closes whatever shows the editor (its sheet or its window).
  CreationCardView(CreationCardEditor& editor, std::function<void()> dismiss, QWidget* parent = nullptr);

  CreationCardEditor& editor() const { return editor_; }
  CardPreviewPane* preview() const { return preview_; }
  QPushButton* shareButton() const { return share_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* saveButton() const { return save_; }
  // The submission form while it is open; null otherwise.
  GallerySubmissionSheet* submissionSheet() const { return sheet_; }
  // The share menu while it is open; null otherwise.
  QMenu* shareMenu() const { return shareMenu_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* makeControls();
  QWidget* makeFooter();
  void render();
  void followSubmission();
  void openShareMenu();

  CreationCardEditor& editor_;
  std::function<void()> dismiss_;
  QLabel* title_;
  QWidget* body_;
  CardPreviewPane* preview_;
  QComboBox* shape_;
  QComboBox* size_;
  QWidget* layoutRow_;
  SegmentedPicker* layout_;
  std::vector<BackdropSwatch*> swatches_;
  QWidget* fillRow_;
  PaintPicker* fill_;
  QComboBox* branding_;
  SegmentedPicker* format_;
  QAbstractButton* videoFormat_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QLabel* error_;
  QPushButton* submit_;
  QPushButton* save_;
  QPushButton* share_;
  GallerySubmissionSheet* sheet_ = nullptr;
  QMenu* shareMenu_ = nullptr;
};

}  // namespace kd::sharing
