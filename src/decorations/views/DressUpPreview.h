// Hosts a DressUpView filling it, for the editor's preview and the onboarding card, and
// ticks it every 50 ms while the window is on screen, the view and its ancestors are
// shown and the decorations may move.
#pragma once

#include "decorations/views/DressUpView.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kd {

class DressUpPreview : public QWidget {
 public:
  DressUpPreview(DressUpArtwork artwork, DressUpViewInputs inputs, QWidget* parent = nullptr);

  // Shows new decorations: the view takes them, ticks once and repaints.
  void setArtwork(DressUpArtwork artwork);

  DressUpView* view() const { return view_; }
  // One tick of the timer, as it fires.
  void tick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<DressUpView> view_;  // held weakly: the tick does nothing once it is gone
  // Paces the animation at 20 ticks a second, fine enough for the lights' twelfths.
  QTimer timer_;
};

}  // namespace kd
