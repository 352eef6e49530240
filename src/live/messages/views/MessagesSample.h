// The Messages live icon inside the editor's preview: one BubbleView filling the sample,
// brought up to date from the presenter on every tick of the preview.
#pragma once

#include "live/messages/views/BubbleView.h"

#include <QWidget>

namespace kd {

class MessagesActivity;

// Brings `picture` up to date from `tiles` for `options` as the editor shows it, with
// `app`'s finish when it needs one. The editor's stage and the Messages pane both draw
// their sample through it and BubblePicture::image.
void refreshEditorBubble(BubblePicture& picture, MessagesActivity& tiles, const MessagesOptions& options,
                         const LocalApp& app);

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
