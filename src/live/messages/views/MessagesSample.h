// The Messages live icon inside the editor's preview: one BubbleView filling the sample,
// brought up to date from the presenter on every tick of the preview.
#pragma once

#include "live/messages/views/BubbleView.h"

#include <QWidget>

namespace kd {

class MessagesActivity;

class MessagesSample : public QWidget {
 public:
  explicit MessagesSample(const Renderers& renderers, QWidget* parent = nullptr);

  // Copies the presenter's state into the view, with the app's finish when it needs one,
  // in editor mode, and redraws it.
  void refresh(MessagesActivity& tiles, const MessagesOptions& options, const LocalApp& app);

  BubbleView* view() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  BubbleView* view_;
};

}  // namespace kd
