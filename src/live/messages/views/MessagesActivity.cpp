/*
 * Passes the editor views' calls straight to the Dock presenter and merges three of its signals
 * into the single changed(), so a listener has to ask again for the dots and the hop.
 */
#include "live/messages/views/MessagesActivity.h"

#include "live/messages/dock/DockMessagesTiles.h"

namespace kd {

// The presenter is held by reference and not owned, so it must outlive this object.
DockMessagesActivity::DockMessagesActivity(DockMessagesTiles& tiles) : tiles_(tiles) {
  for (auto signal : {&DockMessagesTiles::activityChanged, &DockMessagesTiles::typingPreviewChanged,
                      &DockMessagesTiles::arrivalStartChanged}) {
    connect(&tiles_, signal, this, &MessagesActivity::changed);
  }
}

bool DockMessagesActivity::showsDots() const { return tiles_.showsDots(); }

std::optional<double> DockMessagesActivity::arrivalStart() const { return tiles_.arrivalStart(); }

void DockMessagesActivity::refresh(BubblePicture& picture, const MessagesOptions& options,
                                   const std::optional<LocalApp>& finishApp) {
  tiles_.refresh(picture, options, finishApp);
}

void DockMessagesActivity::previewTyping() { tiles_.previewTyping(); }

void DockMessagesActivity::previewArrival() { tiles_.previewArrival(); }

}  // namespace kd
