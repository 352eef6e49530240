#include "live/messages/views/MessagesSample.h"

#include "live/messages/views/MessagesActivity.h"

namespace kd {

void refreshEditorBubble(BubblePicture& picture, MessagesActivity& tiles, const MessagesOptions& options,
                         const LocalApp& app) {
  tiles.refresh(picture, options, app.hasLiveFinish() ? std::optional<LocalApp>(app) : std::nullopt);
  picture.editor = true;
}

MessagesSample::MessagesSample(const Renderers& renderers, QWidget* parent)
    : QWidget(parent), view_(new BubbleView(renderers, this)) {}

void MessagesSample::refresh(MessagesActivity& tiles, const MessagesOptions& options, const LocalApp& app) {
  refreshEditorBubble(view_->picture(), tiles, options, app);
  view_->update();
}

void MessagesSample::resizeEvent(QResizeEvent*) { view_->setGeometry(rect()); }

}  // namespace kd
