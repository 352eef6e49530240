// The main column while an item is selected: the header with its name, the offer of
// a suitable live icon, the introduction card until it is dismissed, the Accessibility
// card while the selection needs access the program lacks, the preview
// stage and inspector (placeholders until they are handed in), the action bar, the status line and a divider.
#pragma once

#include "editor/EditorModel.h"
#include "platform/UserDefaults.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;

namespace kd {

class PermissionCard;

class SelectionColumn : public QWidget {
  Q_OBJECT
 public:
  // `reduceMotion` and `now` (seconds) as the window has them, for the introduction's
  // fade-in.
  SelectionColumn(EditorModel& model, UserDefaults& defaults, QWidget* parent = nullptr,
                  std::function<bool()> reduceMotion = {}, std::function<double()> now = {});

  QString title() const;
  QString statusLine() const;
  bool showsIntroduction() const;
  bool showsSuggestion() const;
  // The Accessibility card's sentence; none while no card shows.
  std::optional<QString> accessDetail() const;
  // Re-reads the selection, its name and its suggestion.
  void refresh();
  // Puts the preview stage in the middle column, in place of its placeholder; the column
  // takes it over.
  void setStage(QWidget* stage);
  // Puts the inspector in the right column, in place of its placeholder, and the action
  // bar under the status line; the column takes both over.
  void setInspector(QWidget* inspector, QWidget* actionBar);
  // Shows, changes or hides the Accessibility card for the trust and the running
  // applications now, or as `facts` found them.
  void refreshAccessCard();
  void refreshAccessCard(const RenderingAccessFacts& facts);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Shows the note in the status line's width.
  void fitNote();

  EditorModel& model_;
  UserDefaults& defaults_;
  QLabel* title_;
  QWidget* suggestion_;
  QLabel* suggestionTitle_;
  QLabel* suggestionDetail_;
  QPushButton* suggestionAction_;
  QWidget* introduction_;
  PermissionCard* accessCard_ = nullptr;
  QWidget* stage_;
  QWidget* inspector_;
  // The scrolling part: title, notices, the stage and the inspector.
  QVBoxLayout* column_;
  QHBoxLayout* working_;
  QLabel* status_;
  QString note_;
};

}  // namespace kd
