// The card editor's preview: the card at its design size, rounded and edged, scaled to
// fit the pane, redrawn when the editor's choices change and at each preview frame.
#pragma once

#include "sharing/CreationCardEditor.h"

#include <QWidget>

namespace kd::sharing {

class CardPreviewPane : public QWidget {
  Q_OBJECT
 public:
  explicit CardPreviewPane(CreationCardEditor& editor, QWidget* parent = nullptr);

  // The card's scale in the pane: its design size fits with 15 points to spare on each side.
  static double fitScale(QSizeF pane, QSizeF design);
  // How many frames the pane has composed.
  int framesComposed() const { return framesComposed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void compose();

  CreationCardEditor& editor_;
  CreationComposition shown_;
  int framesComposed_ = 0;
};

}  // namespace kd::sharing
